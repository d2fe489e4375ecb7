// The load of a document whose text goes on past the first block (DocumentRead.h):
// reading and decoding run on a worker thread, then the text goes into the control
// a piece of whole lines at a time, each piece its own turn of the event loop. A
// modal progress dialog shows both steps and ends the load at once on Cancel (or
// Esc); the window repaints throughout. Handing the control 100 MB in one call kept
// the window dead for 17 s; in pieces of 1 MB the whole takes 10 s with no turn
// longer than a quarter of a second.
//
// A cancelled worker stops at its next block, or drops what it decoded; nothing
// waits for it. Cancelled while the text goes in, the control holds the lines
// shown so far.
//
//   LongLoad load = RunLongLoad(memo, path, fileSize, [](std::string_view b) { return DecodeDocument(b, ""); });
//   if (load.outcome == LongLoad::Loaded) ... load.doc (its text is in the control)
#pragma once

#include "DocumentFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qelmora {

class SjisTextEdit;

struct LongLoad {
    enum Outcome { Loaded, Failed, Cancelled, CancelledShowing };
    Outcome outcome = Failed;
    LoadedDocument doc;  // text left empty: it went into the control
    uint64_t fileSize = 0;
    std::string why;     // of a failed read
};

// decode runs on the worker thread: a plain function of the bytes.
LongLoad RunLongLoad(SjisTextEdit* memo, const std::string& path, uint64_t fileSize,
                     std::function<LoadedDocument(std::string_view bytes)> decode);

// The text's lines in pieces of about pieceBytes each (whole lines, CR LF between
// pieces left out), as SjisTextEdit::setText and appendLines take them.
std::vector<std::string_view> LinePieces(std::string_view text, size_t pieceBytes);

}  // namespace qelmora
