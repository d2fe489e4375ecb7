// Reading a document's file only as far as its text can reach. The text of every
// encoding the editor reads ends at a NUL: an 8-bit text at its first NUL byte,
// UTF-16 at its first 0x0000 unit, which stands at an even offset (a byte-order
// mark has two bytes and keeps the parity). So nothing after the first 0x0000 at an
// even offset can be text: the reading stops behind it, and a disk image opened by
// mistake costs a few bytes instead of its size. The unit stays in the bytes, so
// detection sees NUL bytes where the whole file has them; only its weighing of the
// bytes beyond, which no text shows, is left out.
//
// A load that would take longer than a moment is the caller's to ask about and to
// run with progress: it reads a first block, and goes on only when the text's end
// was not in it.
//
//   std::atomic<bool> cancel{false};
//   std::atomic<uint64_t> read{0};
//   auto got = ReadDocumentBytes(path, kOpenFirstBlock, &why);
//   if (got && !got->complete) got = ReadDocumentBytes(path, SIZE_MAX, &why, &cancel, &read);
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qelmora {

// What is read before deciding whether a load needs a question and progress.
inline constexpr size_t kOpenFirstBlock = size_t(1) << 20;
// A file larger than this whose text goes on past the first block is only loaded
// when the user says so: it takes seconds and several times its size in memory.
inline constexpr uint64_t kOpenAskBytes = uint64_t(32) << 20;

// Where the text of every encoding has ended: the offset behind the first 0x0000
// unit at an even offset at or after `from` (even), or npos when there is none.
size_t TextReachEnd(std::string_view bytes, size_t from = 0);

struct DocumentBytes {
    std::string bytes;     // the file up to and with its first 0x0000 unit at an even offset
    uint64_t fileSize = 0;
    bool complete = false;  // the bytes hold all the text can reach
};

// At most maxBytes from the start of the file, less when the text ends sooner.
// progress, when given, follows the bytes read; a set cancel stops the reading and
// gives nothing, with "cancelled" as why. Otherwise nothing with the reason, as for
// platform::ReadFileBytes.
std::optional<DocumentBytes> ReadDocumentBytes(const std::filesystem::path& path, size_t maxBytes,
                                               std::string* why = nullptr,
                                               const std::atomic<bool>* cancel = nullptr,
                                               std::atomic<uint64_t>* progress = nullptr);

}  // namespace qelmora
