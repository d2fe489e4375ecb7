/*
 * Reads a file piece by piece through a callback that searches each new stretch for the end of the
 * text and answers how many more bytes it wants, 0 to stop.
 */
#include "DocumentRead.h"

#include "AtomicFile.h"

#include <algorithm>

namespace qelmora {

size_t TextReachEnd(std::string_view bytes, size_t from) {
    // Steps by two, so from must be even; zero bytes at offsets 3 and 4 belong to different units
    // and do not match.
    for (size_t i = from; i + 1 < bytes.size(); i += 2)
        if (bytes[i] == '\0' && bytes[i + 1] == '\0') return i + 2;
    return std::string_view::npos;
}

std::optional<DocumentBytes> ReadDocumentBytes(const std::filesystem::path& path, size_t maxBytes, std::string* why,
                                               const std::atomic<bool>* cancel, std::atomic<uint64_t>* progress) {
    size_t checked = 0;  // even: the units before it hold no 0x0000
    size_t reach = std::string_view::npos;
    bool cancelled = false;
    std::optional<platform::FileStart> read = platform::ReadFileWhile(
        path,
        [&](platform::FileStart& sofar) -> size_t {
            std::string& bytes = sofar.bytes;
            if (bytes.empty()) bytes.reserve(size_t(std::min(sofar.fileSize, uint64_t(maxBytes))));
            if (progress) progress->store(bytes.size(), std::memory_order_relaxed);
            if (cancel && cancel->load(std::memory_order_relaxed)) {
                // Returning 0 also ends a normal read, so the flag tells the two apart afterwards.
                cancelled = true;
                return 0;
            }
            reach = TextReachEnd(bytes, checked);
            if (reach != std::string_view::npos) return 0;
            // Rounds down to even: after 5 bytes the search resumes at 4, once that unit's second
            // byte is there.
            checked = bytes.size() & ~size_t(1);
            return maxBytes - std::min(maxBytes, bytes.size());
        },
        why);
    if (cancelled) {
        if (why) *why = "cancelled";
        return std::nullopt;
    }
    if (!read) return std::nullopt;
    DocumentBytes out;
    out.fileSize = read->fileSize;
    // A file of exactly maxBytes without an end unit counts as incomplete.
    out.complete = reach != std::string_view::npos || read->bytes.size() < maxBytes;
    out.bytes = std::move(read->bytes);
    if (reach != std::string_view::npos) out.bytes.resize(reach);
    return out;
}

}  // namespace qelmora
