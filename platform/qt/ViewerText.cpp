/*
 * Copies the text line by line, puts notes where parts of overlong lines are left out, and
 * translates the caret as the output grows. A first pass looks for such a line, and without one
 * the text and caret are returned unchanged. Notes count characters, while positions and bounds
 * count UTF-16 units.
 */
#include "ViewerText.h"

#include <algorithm>

namespace platform {

namespace {

// A cut between two units that belong to one character moves back to its start: the
// halves of a surrogate pair, a kana and the combining sound mark after it.
qsizetype CharacterStart(const QString& text, qsizetype at) {
    // At either end there is no pair of units to split, and at(size) would be out of range.
    if (at <= 0 || at >= text.size()) return at;
    const char16_t unit = text.at(at).unicode();
    if (QChar::isLowSurrogate(unit) || unit == 0x3099 || unit == 0x309A) return at - 1;
    return at;
}

// The characters of text[from, to): a surrogate pair counts once.
qsizetype Characters(const QString& text, qsizetype from, qsizetype to) {
    return (to - from) - std::count_if(text.begin() + from, text.begin() + to, [](QChar c) { return c.isLowSurrogate(); });
}

QString HeadNote(qsizetype characters) { return QStringLiteral("[%1 characters not shown] ").arg(characters); }

QString TailNote(qsizetype characters) {
    return QStringLiteral(" [line cut: %1 more characters not shown]").arg(characters);
}

}  // namespace

ViewerText CutLongLines(const QString& text, qsizetype caret, qsizetype maxUnits) {
    ViewerText out;
    out.caret = caret;
    bool anyLong = false;
    for (qsizetype from = 0; from <= text.size() && !anyLong;) {
        qsizetype end = text.indexOf(u'\n', from);
        if (end < 0) end = text.size();
        anyLong = end - from > maxUnits;
        from = end + 1;
    }
    if (!anyLong) {
        out.text = text;
        return out;
    }
    out.text.reserve(std::min(text.size(), qsizetype(1) << 20));
    int line = 0;
    for (qsizetype from = 0;; ++line) {
        qsizetype end = text.indexOf(u'\n', from);
        if (end < 0) end = text.size();
        // The end counts as part of the line, so a caret just before "\n" belongs here; the next
        // line starts one further on.
        const bool caretHere = caret >= from && caret <= end;
        if (end - from <= maxUnits) {
            if (caretHere) out.caret = out.text.size() + (caret - from);
            out.text += QStringView(text).mid(from, end - from);
        } else {
            ++out.cutLines;
            qsizetype keepFrom = from;
            // Centres the kept stretch on the caret but never runs past the line's end. With 4096
            // units kept of a 10000-unit first line, caret 5000 keeps 2952 to 7048; caret 9000
            // keeps 5904 to 10000, with no tail note.
            if (caretHere && caret - from > maxUnits / 2)
                keepFrom = CharacterStart(text, std::min(caret - maxUnits / 2, end - maxUnits));
            const qsizetype keepTo = CharacterStart(text, std::min(keepFrom + maxUnits, end));
            if (keepFrom > from) {
                const QString note = HeadNote(Characters(text, from, keepFrom));
                out.headCutLine = line;
                out.headCutHidden = keepFrom - from;
                out.headCutNote = note.size();
                out.text += note;
            }
            // Must follow the head note, whose length is then part of the caret's new position.
            if (caretHere) out.caret = out.text.size() + (std::clamp(caret, keepFrom, keepTo) - keepFrom);
            out.text += QStringView(text).mid(keepFrom, keepTo - keepFrom);
            if (keepTo < end) out.text += TailNote(Characters(text, keepTo, end));
        }
        // Tested before the newline is added, so the last line gains none; "a\n" goes round once
        // more for its empty second line.
        if (end >= text.size()) break;
        out.text += u'\n';
        from = end + 1;
    }
    return out;
}

}  // namespace platform
