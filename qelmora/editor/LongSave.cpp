/*
 * Copies the control's text into one string, a piece per step of the progress loop, and drops the
 * partial copy on cancel.
 */
#include "LongSave.h"

#include "LongProgress.h"
#include "SjisTextEdit.h"

namespace qelmora {

std::optional<std::string> ReadTextInPieces(const SjisTextEdit& memo, LongProgress& progress, size_t pieceBytes) {
    const int total = memo.totalBytes();
    std::string text;
    text.reserve(size_t(total));
    int from = 0;
    const bool read = progress.run([&] {
        // Summed in 64 bits, since from + pieceBytes could pass the int range near 2 GB.
        const int to = int(std::min<int64_t>(total, int64_t(from) + int64_t(pieceBytes)));
        text += memo.textBetween(from, to);
        from = to;
        progress.setValue(uint64_t(from), uint64_t(total));
        return from >= total;
    });
    if (!read) return std::nullopt;
    return text;
}

}  // namespace qelmora
