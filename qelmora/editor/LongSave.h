// Saving a big document without holding the window: its text is read out of the text
// control a piece per turn of the event loop under the progress dialog that opening
// uses (LongProgress), and the caller converts and writes that copy on a worker
// thread under the same dialog. Reading 100 MB out in one call held the window for
// seconds; a piece of 256 KB takes about 10 ms (pieces of 1 MB left gaps of 170 ms
// under load). The dialog is modal, so the text read is the text saved.
//
//   LongProgress progress(memo->window(), "Save", "Reading a.bas");
//   std::optional<std::string> text = ReadTextInPieces(*memo, progress);
//   if (text) progress.runToEnd([&] { platform::SaveDocumentFile(path, *text); });
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace qelmora {

class LongProgress;
class SjisTextEdit;

// The control's whole text (as SjisTextEdit::text()); none when the user cancelled.
std::optional<std::string> ReadTextInPieces(const SjisTextEdit& memo, LongProgress& progress,
                                            size_t pieceBytes = size_t(256) << 10);

}  // namespace qelmora
