// The text a viewer shows when its lines may be of any length. QPlainTextEdit lays
// each line out as a whole, on every paint and every blink of the caret: one line of
// a megabyte kept a translator's window busy for minutes and the launcher's View
// source for 35 s. A line longer than the bound is therefore shown cut: the stretch
// around the caret (the start of the line when the caret is elsewhere) with a note
// at the cut saying how many characters are not shown. Lines stay lines, so line
// numbers keep their meaning; positions after a cut move by what it took away.
//
//   const platform::ViewerText shown = platform::CutLongLines(text, caret);
//   memo->setPlainText(shown.text);  // then place the caret at shown.caret
#pragma once

#include <QString>

namespace platform {

// A line of this many UTF-16 units still idles and repaints at once.
inline constexpr qsizetype kViewerLineUnits = 4096;

struct ViewerText {
    QString text;
    // The given caret's position in `text`.
    qsizetype caret = 0;
    // How many lines were cut.
    int cutLines = 0;
    // The caret's line, when its start was cut off to show the caret: its number,
    // how many UTF-16 units of it are not shown before the kept stretch, and the
    // length of the note standing in their place (-1, 0, 0: no such cut).
    int headCutLine = -1;
    qsizetype headCutHidden = 0;
    qsizetype headCutNote = 0;
};

// `text` with "\n" between lines; `caret` a position in it.
ViewerText CutLongLines(const QString& text, qsizetype caret = 0, qsizetype maxUnits = kViewerLineUnits);

}  // namespace platform
