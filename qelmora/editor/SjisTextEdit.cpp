#include "SjisTextEdit.h"

#include "EncodingTables.h"
#include "SjisLossless.h"

#include <QAction>
#include <QHelpEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolTip>
#include <QTextBlock>
#include <QUrl>

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace qelmora {

namespace {

constexpr char32_t kParagraphSeparator = 0x2029;  // a line break inside a selection

// Qt lays a block out and shapes it as a whole on every edit, and again on every
// blink of the caret: a line of 1 MB took 2 s per typed character and most of a
// core at idle. So a line longer than kLongLineUnits UTF-16 units is shown as rows
// of about kRowUnits, each a block of its own, and a row of such a line that grows
// past twice that is split again. (Wrapping the one block instead cuts the idle
// cost, not the edits. Rows of 1024 units idled at 0.6 % of a core, of 256 at 0.2 %,
// near the 0.3 % of a short line.)
constexpr int kLongLineUnits = 2048;
constexpr int kRowUnits = 256;

// A row that continues the line of the row above carries an id in its block
// format. The format follows the block through edits, undo and redo; but a break
// typed or pasted into such a row leaves the format on the rows after it too (the
// row after a pasted text keeps it, Enter copies it), so only the first row with
// an id continues, and a later one with the same id begins a line of its own.
constexpr int kRowIdProperty = QTextFormat::UserProperty + 1;

int RowId(const QTextBlock& block) { return block.blockFormat().intProperty(kRowIdProperty); }

// A row of shown text that holds a character without a Shift_JIS form (what a program
// printed): byte offsets, text() and searches see "?" in its place.
constexpr int kUnheldProperty = QTextFormat::UserProperty + 2;
const QColor kUnheldBackground(0x60, 0x10, 0x10);
const QString kUnheldNote = QStringLiteral(
    "This line holds characters without a Shift_JIS form. They are shown, copied and exported as "
    "printed; searches and Rectangle Copy see \"?\" in their place.");

// The code point the character shows as once it has been through Shift_JIS: its own
// or the canonical spelling of the same bytes, or "?" when it has no Shift_JIS form.
char32_t Representable(char32_t cp) {
    if (cp < 0x80) return cp;
    char bytes[2];
    int n = encoding::UnicodeCharToSjisLossless(cp, bytes);
    if (n == 0) return U'?';
    return encoding::SjisCharToUnicodeLossless(std::string_view(bytes, size_t(n)), 0).codePoint;
}

// One character of the widget's text: its code point, its UTF-16 units and its
// Shift_JIS bytes. A kana followed by the combining semi-voiced mark is one cell
// of two bytes (pairCode), so the two count as one character.
struct WidgetChar {
    char32_t cp;
    int units;
    int bytes;
    unsigned pairCode;
};

WidgetChar CharAt(QStringView text, int i, int end) {
    char32_t cp = text.at(i).unicode();
    int units = 1;
    if (QChar::isHighSurrogate(cp) && i + 1 < end && text.at(i + 1).isLowSurrogate()) {
        cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
        units = 2;
    }
    if (cp >= 0x80 && i + units < end) {
        if (const unsigned pair = encoding::UnicodePairToSjisLossless(cp, text.at(i + units).unicode()))
            return {cp, units + 1, 2, pair};
    }
    return {cp, units, cp < 0x80 ? 1 : SjisLengthOf(cp), 0};
}

// Whether a row holds a character without a Shift_JIS form.
bool HoldsUnheld(QStringView text) {
    for (int i = 0; i < text.size();) {
        if (text.at(i).unicode() < 0x80) {
            ++i;
            continue;
        }
        const WidgetChar c = CharAt(text, i, int(text.size()));
        char bytes[2];
        if (c.pairCode == 0 && encoding::UnicodeCharToSjisLossless(c.cp, bytes) == 0) return true;
        i += c.units;
    }
    return false;
}

int SjisBytes(QStringView text, int from, int to) {
    int bytes = 0;
    for (int i = from; i < to;) {
        if (text.at(i).unicode() < 0x80) {
            ++bytes;
            ++i;
            continue;
        }
        const WidgetChar c = CharAt(text, i, int(text.size()));
        bytes += c.bytes;
        i += c.units;
    }
    return bytes;
}

// A lead byte kept alone (U+F0000 + the byte).
bool IsLoneLead(char32_t cp) {
    return cp >= 0xF0080 && cp <= 0xF00FF && encoding::isSjisLead(static_cast<unsigned char>(cp - 0xF0000));
}

// Where rows after the first begin in text[from, to) when it is longer than
// `longerThan`: at a character's start, never right after a lone lead, which must
// stay next to the byte after it.
std::vector<int> RowBreaks(const QString& text, int from, int to, int longerThan) {
    std::vector<int> breaks;
    if (to - from <= longerThan) return breaks;
    for (int i = from, rowStart = from; i < to;) {
        const WidgetChar c = CharAt(text, i, to);
        i += c.units;
        if (i - rowStart >= kRowUnits && i < to && !IsLoneLead(c.cp)) {
            breaks.push_back(i);
            rowStart = i;
        }
    }
    return breaks;
}

void AppendSjis(std::string& out, QStringView text, int from, int to) {
    for (int i = from; i < to;) {
        if (text[i].unicode() < 0x80) {  // most of a source: its byte is its code
            out += char(text[i++].unicode());
            continue;
        }
        const WidgetChar c = CharAt(text, i, to);
        const char32_t cp = c.cp;
        i += c.units;
        if (c.pairCode != 0) {
            out += char(c.pairCode >> 8);
            out += char(c.pairCode & 0xFF);
            continue;
        }
        if (cp == kParagraphSeparator) {
            out += "\r\n";
            continue;
        }
        char bytes[2];
        int n = encoding::UnicodeCharToSjisLossless(cp, bytes);
        if (n == 0)
            out += '?';
        else
            out.append(bytes, size_t(n));
    }
}

// The widget's text of Shift_JIS bytes: every break becomes "\n", and lineBytes gets
// each line's length. Decoding the whole text at once reads each line as alone,
// since a break byte is never a trail byte.
QString DecodeText(std::string_view sjis, std::vector<int>& lineBytes) {
    std::u16string units;
    units.reserve(sjis.size());
    size_t lineStart = 0;
    for (size_t pos = 0; pos < sjis.size();) {
        const auto b = static_cast<unsigned char>(sjis[pos]);
        if (b == '\r' || b == '\n') {
            lineBytes.push_back(int(pos - lineStart));
            pos += (b == '\r' && pos + 1 < sjis.size() && sjis[pos + 1] == '\n') ? 2 : 1;
            lineStart = pos;
            units += u'\n';
        } else if (b < 0x80) {
            units += char16_t(b);
            ++pos;
        } else {
            const encoding::SjisLosslessChar c = encoding::SjisCharToUnicodeLossless(sjis, pos);
            if (c.codePoint < 0x10000) {
                units += char16_t(c.codePoint);
            } else {
                units += QChar::highSurrogate(c.codePoint);
                units += QChar::lowSurrogate(c.codePoint);
            }
            if (c.second != 0) units += char16_t(c.second);
            pos += size_t(c.length);
        }
    }
    lineBytes.push_back(int(sjis.size() - lineStart));
    return QString::fromStdU16String(units);
}

// Whether the text holds a lead byte kept alone (U+F0000 + lead, as two UTF-16 units)
// with at least `after` units after it.
bool HasLoneLead(const QString& text, qsizetype after) {
    for (qsizetype i = 0; i + 1 + after < text.size(); ++i) {
        const char16_t low = text.at(i + 1).unicode();
        if (text.at(i).unicode() == 0xDB80 && low >= 0xDC80 && low <= 0xDCFF &&
            encoding::isSjisLead(static_cast<unsigned char>(low - 0xDC00)))
            return true;
    }
    return false;
}

bool EndsWithLoneLead(const QString& text) { return text.size() >= 2 && HasLoneLead(text.last(2), 0); }

// A change that is part of showing given text, not an edit: no undo step (a console's
// output would otherwise be held twice), no modification.
class QuietChange {
public:
    explicit QuietChange(QTextDocument* doc)
        : m_doc(doc), m_undo(doc->isUndoRedoEnabled()), m_modified(doc->isModified()) {
        doc->setUndoRedoEnabled(false);
    }
    ~QuietChange() {
        m_doc->setUndoRedoEnabled(m_undo);
        m_doc->setModified(m_modified);
    }
    QuietChange(const QuietChange&) = delete;
    QuietChange& operator=(const QuietChange&) = delete;

private:
    QTextDocument* m_doc;
    bool m_undo;
    bool m_modified;
};

constexpr char16_t Folded(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

bool SameText(QStringView a, QStringView b, bool matchCase) {
    if (a.size() != b.size()) return false;
    if (matchCase) return a == b;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (Folded(a[i].unicode()) != Folded(b[i].unicode())) return false;
    return true;
}

// Whether a kana and the combining mark after it, one Shift_JIS character, would be
// cut between the units at and after `at`.
bool CutsAPair(QStringView text, qsizetype at) {
    return at + 1 < text.size() && at >= 0 &&
           encoding::UnicodePairToSjisLossless(text.at(at).unicode(), text.at(at + 1).unicode()) != 0;
}

// The first place at or after `from` where the pattern stands as whole characters.
qsizetype MatchInLine(QStringView line, qsizetype from, QStringView pattern, bool matchCase) {
    // Qt's own search finds every place that differs only in case, and more (it folds
    // beyond ASCII); each is checked by the editor's rule.
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype at = line.indexOf(pattern, from, cs); at >= 0; at = line.indexOf(pattern, at + 1, cs)) {
        if (!SameText(line.mid(at, pattern.size()), pattern, matchCase)) continue;
        if (CutsAPair(line, at - 1) || CutsAPair(line, at + pattern.size() - 1)) continue;
        return at;
    }
    return -1;
}

// The UTF-16 index of a byte column of a line's text (the start of the character
// holding it).
qsizetype UnitOfColumn(QStringView line, int column) {
    int bytes = 0;
    qsizetype i = 0;
    while (i < line.size() && bytes < column) {
        const WidgetChar c = CharAt(line, int(i), int(line.size()));
        if (bytes + c.bytes > column) break;
        bytes += c.bytes;
        i += c.units;
    }
    return i;
}

}  // namespace

QString ToSjisRepresentable(const QString& text) {
    QString out;
    out.reserve(text.size());
    const std::u32string codePoints = text.toStdU32String();
    for (size_t i = 0; i < codePoints.size(); ++i) {
        char32_t cp = codePoints[i];
        if (cp == U'\r') {
            if (i + 1 < codePoints.size() && codePoints[i + 1] == U'\n') ++i;
            cp = U'\n';
        } else if (cp == kParagraphSeparator || cp == 0x2028) {
            cp = U'\n';
        } else if (i + 1 < codePoints.size() && encoding::UnicodePairToSjisLossless(cp, codePoints[i + 1]) != 0) {
            out += QString::fromUcs4(&codePoints[i], 2);
            ++i;
            continue;
        } else {
            cp = Representable(cp);
        }
        out += QString::fromUcs4(&cp, 1);
    }
    return out;
}

std::string ReplacedCharactersNote(std::u16string_view text) {
    const std::u32string codePoints = encoding::Utf16CodePoints(text);
    const std::u32string_view all(codePoints);
    std::vector<char32_t> shown;
    int count = 0;
    for (size_t from = 0;;) {
        const size_t bad = encoding::FirstWithoutSjisForm(all.substr(from));
        if (bad == std::u32string_view::npos) break;
        const char32_t cp = all[from + bad];
        ++count;
        if (shown.size() < 3 && std::find(shown.begin(), shown.end(), cp) == shown.end()) shown.push_back(cp);
        from += bad + 1;
    }
    if (count == 0) return {};
    std::string note = std::to_string(count) + (count == 1 ? " character has" : " characters have") +
                       " no Shift_JIS form and became \"?\": ";
    for (size_t i = 0; i < shown.size(); ++i) note += (i ? ", " : "") + encoding::NamedCharacter(shown[i]);
    return note;
}

SjisTextEdit::SjisTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setUpRowMarks();
    setUpDocuments();
}

std::vector<SjisLineIndex::Row> SjisTextEdit::rowsOf(QTextBlock block, int last) const {
    std::vector<SjisLineIndex::Row> rows;
    // Ids seen above: a later row with the same id is a copy.
    std::unordered_set<int> seen;
    if (block.previous().isValid()) seen.insert(RowId(block.previous()));
    for (; block.isValid() && block.blockNumber() <= last; block = block.next()) {
        const int id = RowId(block);
        const QString t = block.text();
        const bool continues = id != 0 && block.blockNumber() > 0 && seen.insert(id).second;
        rows.push_back({SjisBytes(t, 0, int(t.size())), continues});
    }
    return rows;
}

QTextBlockFormat SjisTextEdit::continuingRowFormat() {
    QTextBlockFormat format;
    format.setProperty(kRowIdProperty, ++m_lastRowId);
    return format;
}

void SjisTextEdit::contentsChanged(int position, int /*removed*/, int added) {
    m_cachedPosition = -1;
    m_findText.reset();
    if (m_settingText) return;
    QTextDocument* doc = document();
    const int delta = doc->blockCount() - m_index->rowCount();
    const int first = doc->findBlock(position).blockNumber();
    QTextBlock lastBlock = doc->findBlock(position + added);
    const int lastNew = lastBlock.isValid() ? lastBlock.blockNumber() : doc->blockCount() - 1;
    const int oldCount = lastNew - first + 1 - delta;
    if (first < 0 || oldCount < 0 || first + oldCount > m_index->rowCount()) {
        // Not a change of one stretch of rows (should not happen): count everything.
        m_index->reset(rowsOf(doc->begin(), doc->blockCount() - 1));
        noteRowsToSettle(0, doc->blockCount() - 1);
    } else {
        m_index->replaceRows(first, oldCount, rowsOf(doc->findBlockByNumber(first), lastNew));
        noteRowsToSettle(first, lastNew);
    }
    emit edited();
}

int SjisTextEdit::rowLimit(int row) const {
    const bool ofLongLine =
        m_index->rowContinues(row) || (row + 1 < m_index->rowCount() && m_index->rowContinues(row + 1));
    return ofLongLine ? 2 * kRowUnits : kLongLineUnits;
}

void SjisTextEdit::noteRowsToSettle(int first, int last) {
    if (m_settling) return;
    m_settleFirst = m_settleFirst < 0 ? first : std::min(m_settleFirst, first);
    m_settleLast = std::max(m_settleLast, last);
}

void SjisTextEdit::settleRows() {
    if (m_settleFirst < 0) return;
    int first = m_settleFirst;
    int last = m_settleLast;
    m_settleFirst = m_settleLast = -1;
    // An undo (or a redo with more to come) brings back a state the user had; a
    // change now would throw the redo steps away.
    if (document()->availableRedoSteps() > 0) return;
    m_settling = true;
    QTextDocument* doc = document();
    // Each change ends its own edit block, joined to the user's, so the index is
    // up to date for the next.
    const auto change = [&](const auto& edit) {
        QTextCursor cursor(doc);
        cursor.joinPreviousEditBlock();
        edit(cursor);
        cursor.endEditBlock();
    };
    QTextBlock b = doc->findBlockByNumber(first);
    for (int row = first; row <= last && b.isValid(); ++row, b = b.next()) {
        if (RowId(b) != 0 && !m_index->rowContinues(row))
            change([&](QTextCursor& c) {
                c.setPosition(b.position());
                c.setBlockFormat(QTextBlockFormat());
            });
    }
    // A row left empty, or a row after a lone lead, goes back into the row above
    // (which may be the last changed one).
    for (int row = std::max(first, 1); row <= last + 1 && row < m_index->rowCount();) {
        const QTextBlock b = doc->findBlockByNumber(row);
        if (RowId(b) != 0 && m_index->rowContinues(row) &&
            (b.length() == 1 || EndsWithLoneLead(b.previous().text()))) {
            change([&](QTextCursor& c) {
                c.setPosition(b.position() - 1);
                c.deleteChar();
            });
            if (row <= last) --last;
        } else {
            ++row;
        }
    }
    rejoinLoneLeads(first, last);
    for (int row = std::min(last, m_index->rowCount() - 1); row >= first; --row) {
        const QTextBlock b = doc->findBlockByNumber(row);
        if (b.length() - 1 <= 2 * kRowUnits) continue;
        const std::vector<int> breaks = RowBreaks(b.text(), 0, b.length() - 1, rowLimit(row));
        if (breaks.empty()) continue;
        change([&](QTextCursor& c) {
            for (auto at = breaks.rbegin(); at != breaks.rend(); ++at) {
                c.setPosition(b.position() + *at);
                c.insertBlock(continuingRowFormat());
            }
        });
    }
    m_settling = false;
}

void SjisTextEdit::rejoinLoneLeads(int first, int last) {
    for (QTextBlock b = document()->findBlockByNumber(first); b.isValid() && b.blockNumber() <= last; b = b.next()) {
        const QString shown = b.text();
        if (!HasLoneLead(shown, 1)) continue;
        std::string bytes;
        AppendSjis(bytes, shown, 0, int(shown.size()));
        std::vector<int> lens;
        const QString held = DecodeText(bytes, lens);
        if (held == shown) continue;
        rejoinLine(b, shown, held);
    }
}

void SjisTextEdit::rejoinLine(const QTextBlock& block, const QString& shown, const QString& held) {
    // Replace only the stretch that differs, whole characters, so marks elsewhere
    // in the line stay put.
    qsizetype head = 0;
    while (head < shown.size() && head < held.size() && shown.at(head) == held.at(head)) ++head;
    if (head > 0 && shown.at(head - 1).isHighSurrogate()) --head;
    qsizetype tail = 0;
    while (tail < shown.size() - head && tail < held.size() - head &&
           shown.at(shown.size() - 1 - tail) == held.at(held.size() - 1 - tail))
        ++tail;
    if (tail > 0 && shown.at(shown.size() - tail).isLowSurrogate()) --tail;

    // The bytes do not change, so the index stays right and the caret keeps its offsets.
    QTextCursor caret = textCursor();
    const int anchor = offsetOfPosition(caret.anchor());
    const int position = offsetOfPosition(caret.position());

    QTextCursor edit(document());
    // One undo step with the edit that split the bytes differently: undoing only
    // this would show the split form again, and it would be rejoined at once.
    edit.joinPreviousEditBlock();
    edit.setPosition(block.position() + int(head));
    edit.setPosition(block.position() + int(shown.size() - tail), QTextCursor::KeepAnchor);
    edit.insertText(held.mid(head, held.size() - head - tail));
    edit.endEditBlock();

    caret.setPosition(positionOfOffset(anchor));
    caret.setPosition(positionOfOffset(position), QTextCursor::KeepAnchor);
    setTextCursor(caret);
}

QString SjisTextEdit::shownBetween(int from, int to) const {
    QString out;
    for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        if (b.position() > from && !m_index->rowContinues(b.blockNumber())) out += QChar(kParagraphSeparator);
        const QString t = b.text();
        const int begin = std::max(from - b.position(), 0);
        out += QStringView(t).mid(begin, std::min(to - b.position(), int(t.size())) - begin);
    }
    return out;
}

std::string SjisTextEdit::bytesBetween(int from, int to) const {
    const QString shown = shownBetween(from, to);
    std::string out;
    out.reserve(size_t(shown.size()));
    AppendSjis(out, shown, 0, int(shown.size()));
    return out;
}

std::string SjisTextEdit::text() const { return bytesBetween(0, document()->characterCount() - 1); }

QString SjisTextEdit::shownRows(std::string_view sjis, std::vector<SjisLineIndex::Row>& rows) {
    sjis = sjis.substr(0, sjis.find('\0'));
    std::vector<int> lens;
    const QString text = DecodeText(sjis, lens);
    return cutIntoRows(text, lens, rows);
}

QString SjisTextEdit::shownRowsOf(const QString& text, std::vector<SjisLineIndex::Row>& rows) {
    std::vector<int> lens;
    for (qsizetype from = 0;;) {
        qsizetype end = text.indexOf(u'\n', from);
        if (end < 0) end = text.size();
        lens.push_back(SjisBytes(text, int(from), int(end)));
        if (end == text.size()) break;
        from = end + 1;
    }
    return cutIntoRows(text, lens, rows);
}

QString SjisTextEdit::cutIntoRows(const QString& text, const std::vector<int>& lineBytes,
                                  std::vector<SjisLineIndex::Row>& rows) {
    rows.reserve(lineBytes.size());
    // Where a long line's continuing rows begin.
    std::vector<int> joints;
    int from = 0;
    for (const int bytes : lineBytes) {
        const qsizetype lineEnd = text.indexOf(u'\n', from);
        const int end = lineEnd < 0 ? int(text.size()) : int(lineEnd);
        int rowStart = from;
        for (const int at : RowBreaks(text, from, end, kLongLineUnits)) {
            rows.push_back({SjisBytes(text, rowStart, at), rowStart != from});
            joints.push_back(at);
            rowStart = at;
        }
        rows.push_back({rowStart == from ? bytes : SjisBytes(text, rowStart, end), rowStart != from});
        from = end + 1;
    }
    if (joints.empty()) return text;
    QString shown;
    shown.reserve(text.size() + qsizetype(joints.size()));
    int copied = 0;
    for (const int at : joints) {
        shown += QStringView(text).mid(copied, at - copied);
        shown += u'\n';
        copied = at;
    }
    shown += QStringView(text).mid(copied);
    return shown;
}

void SjisTextEdit::setText(std::string_view sjis) {
    std::vector<SjisLineIndex::Row> rows;
    const QString text = shownRows(sjis, rows);
    m_settingText = true;
    setPlainText(text);
    markContinuingRows(document()->begin(), rows);
    m_settingText = false;
    m_index->reset(std::move(rows));
    m_cachedPosition = -1;
    updateRowMarks();
}

void SjisTextEdit::appendLines(std::string_view sjis) {
    std::vector<SjisLineIndex::Row> rows;
    const QString text = shownRows(sjis, rows);
    insertLines(text, std::move(rows), false);
}

void SjisTextEdit::appendShownLines(const QString& text) {
    std::vector<SjisLineIndex::Row> rows;
    const QString shown = shownRowsOf(text, rows);
    insertLines(shown, std::move(rows), true);
}

void SjisTextEdit::insertLines(const QString& text, std::vector<SjisLineIndex::Row> rows, bool mark) {
    QTextDocument* doc = document();
    const bool wasEmpty = doc->characterCount() <= 1;
    {
        // The caret signal would reach listeners while the line index still holds the
        // old rows: it is sent once the index is whole again.
        const QSignalBlocker late(this);
        const QuietChange quiet(doc);
        m_settingText = true;
        QTextCursor c(doc);
        c.movePosition(QTextCursor::End);
        if (!wasEmpty) c.insertBlock(QTextBlockFormat(), QTextCharFormat());
        const int firstRow = c.blockNumber();
        c.insertText(text);
        markContinuingRows(doc->findBlockByNumber(firstRow), rows);
        // New blocks begin unmarked: only a text holding such a character is looked at row by row.
        if (mark && HoldsUnheld(text)) markUnheldRows(doc->findBlockByNumber(firstRow), int(rows.size()));
        m_settingText = false;
        if (wasEmpty)
            m_index->reset(std::move(rows));
        else
            m_index->replaceRows(m_index->rowCount(), 0, rows);
        m_cachedPosition = -1;
    }
    updateRowMarks();
    emit cursorPositionChanged();
}

void SjisTextEdit::removeLines(int first, int count) {
    count = std::min(count, lineCount() - 1 - first);
    if (first < 0 || count <= 0) return;
    const int firstRow = m_index->firstRowOfLine(first);
    const int endRow = m_index->firstRowOfLine(first + count);
    QTextDocument* doc = document();
    {
        const QSignalBlocker late(this);  // as in appendLines
        const QuietChange quiet(doc);
        m_settingText = true;
        QTextCursor c(doc);
        c.setPosition(doc->findBlockByNumber(firstRow).position());
        c.setPosition(doc->findBlockByNumber(endRow).position(), QTextCursor::KeepAnchor);
        c.removeSelectedText();
        // The row that follows may have taken the format of the first row taken out.
        markUnheldRows(doc->findBlockByNumber(firstRow), 1);
        m_settingText = false;
        m_index->replaceRows(firstRow, endRow - firstRow, {});
        m_cachedPosition = -1;
    }
    emit cursorPositionChanged();
}

void SjisTextEdit::replaceLine(int index, std::string_view sjis) {
    std::vector<SjisLineIndex::Row> rows;
    const QString text = shownRows(sjis, rows);
    putInLine(index, text, rows, false);
}

void SjisTextEdit::replaceShownLine(int index, const QString& text) {
    std::vector<SjisLineIndex::Row> rows;
    const QString shown = shownRowsOf(text, rows);
    putInLine(index, shown, rows, true);
}

void SjisTextEdit::putInLine(int index, const QString& text, const std::vector<SjisLineIndex::Row>& rows, bool mark) {
    if (index < 0 || index >= lineCount()) return;
    const int firstRow = m_index->firstRowOfLine(index);
    const int endRow = index + 1 < lineCount() ? m_index->firstRowOfLine(index + 1) : m_index->rowCount();
    QTextDocument* doc = document();
    {
        const QSignalBlocker late(this);  // as in appendLines
        const QuietChange quiet(doc);
        m_settingText = true;
        QTextCursor c(doc);
        const QTextBlock last = doc->findBlockByNumber(endRow - 1);
        c.setPosition(doc->findBlockByNumber(firstRow).position());
        c.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
        c.insertText(text);
        // The first row keeps the old line's format: it begins a line, and its mark goes.
        c.setPosition(doc->findBlockByNumber(firstRow).position());
        c.setBlockFormat(QTextBlockFormat());
        markContinuingRows(doc->findBlockByNumber(firstRow), rows);
        if (mark) markUnheldRows(doc->findBlockByNumber(firstRow), int(rows.size()));
        m_settingText = false;
        m_index->replaceRows(firstRow, endRow - firstRow, rows);
        m_cachedPosition = -1;
    }
    updateRowMarks();
    emit cursorPositionChanged();
}

void SjisTextEdit::markUnheldRows(QTextBlock b, int count) {
    QTextDocument* doc = document();
    const QuietChange quiet(doc);
    QTextCursor c(doc);
    c.beginEditBlock();
    for (int i = 0; i < count && b.isValid(); ++i, b = b.next()) {
        const bool unheld = HoldsUnheld(b.text());
        const bool marked = b.blockFormat().boolProperty(kUnheldProperty);
        if (unheld == marked) continue;
        QTextBlockFormat format = b.blockFormat();
        if (unheld) {
            format.setProperty(kUnheldProperty, true);
            format.setBackground(kUnheldBackground);
        } else {
            format.clearProperty(kUnheldProperty);
            format.clearBackground();
        }
        c.setPosition(b.position());
        c.setBlockFormat(format);
    }
    c.endEditBlock();
}

bool SjisTextEdit::lineMarked(int index) const {
    if (index < 0 || index >= lineCount()) return false;
    const int first = m_index->firstRowOfLine(index);
    const int end = index + 1 < lineCount() ? m_index->firstRowOfLine(index + 1) : m_index->rowCount();
    QTextBlock b = document()->findBlockByNumber(first);
    for (int row = first; row < end && b.isValid(); ++row, b = b.next())
        if (b.blockFormat().boolProperty(kUnheldProperty)) return true;
    return false;
}

QString SjisTextEdit::selectedShownText() const {
    const QTextCursor c = textCursor();
    return shownBetween(c.selectionStart(), c.selectionEnd()).replace(QChar(kParagraphSeparator), u'\n');
}

bool SjisTextEdit::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (cursorForPosition(help->pos()).block().blockFormat().boolProperty(kUnheldProperty))
            QToolTip::showText(help->globalPos(), kUnheldNote, viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QPlainTextEdit::viewportEvent(event);
}

void SjisTextEdit::markContinuingRows(QTextBlock b, const std::vector<SjisLineIndex::Row>& rows) {
    if (std::none_of(rows.begin(), rows.end(), [](const SjisLineIndex::Row& r) { return r.continues; })) return;
    QTextDocument* doc = document();
    const QuietChange quiet(doc);
    QTextCursor c(doc);
    c.beginEditBlock();
    for (const SjisLineIndex::Row& row : rows) {
        if (row.continues) {
            c.setPosition(b.position());
            c.setBlockFormat(continuingRowFormat());
        }
        b = b.next();
    }
    c.endEditBlock();
}

// The lines of the document's text from one row on, each with its rows joined. The
// text is the control's own characters with a row end as U+2029.
class SjisTextEdit::LineReader {
public:
    LineReader(QStringView all, qsizetype at, int row, const SjisLineIndex& index)
        : m_all(all), m_at(at), m_row(row), m_rows(index) {}

    QStringView next() {
        QStringView line = nextRow();
        if (!continuing()) return line;
        m_joined = line.toString();
        while (continuing()) m_joined += nextRow();
        return m_joined;
    }

private:
    bool continuing() const { return m_row < m_rows.rowCount() && m_rows.rowContinues(m_row); }

    QStringView nextRow() {
        qsizetype end = m_all.indexOf(QChar::ParagraphSeparator, m_at);
        if (end < 0) end = m_all.size();
        const QStringView row = m_all.mid(m_at, end - m_at);
        m_at = end + 1;
        ++m_row;
        return row;
    }

    QStringView m_all;
    qsizetype m_at;
    int m_row;
    const SjisLineIndex& m_rows;
    QString m_joined;
};

int SjisTextEdit::find(std::string_view pattern, int from, bool matchCase) const {
    if (pattern.empty() || from < 0 || from > totalBytes()) return -1;
    std::vector<int> lens;
    const QStringList parts = DecodeText(pattern, lens).split(u'\n');
    // Reading the text block by block costs two tree lookups a line, far more than
    // the search; one copy of the characters serves every step until the next change.
    if (!m_findText) m_findText = document()->toRawText();
    int firstLine = lineOfOffset(from);
    // Where every line is one row, a plain search of the characters settles a text
    // without the pattern at once, and its first hit skips the lines before it (Run and
    // the upload ask for three keys of a 50 MB text: 70 ms each line by line). Rows of
    // a long line are joined by the reader below, so a hit could span two of them.
    if (parts.size() == 1 && matchCase && oneRowPerLine()) {
        const qsizetype hit = m_findText->indexOf(parts[0], document()->findBlockByNumber(firstLine).position());
        if (hit < 0) return -1;
        if (const int hitLine = document()->findBlock(int(hit)).blockNumber(); hitLine > firstLine) {
            firstLine = hitLine;
            from = lineStart(hitLine);
        }
    }
    const int firstRow = m_index->firstRowOfLine(firstLine);
    LineReader lines(*m_findText, document()->findBlockByNumber(firstRow).position(), firstRow, *m_index);
    qsizetype start = -1;  // the caret's place in its line, known once that is read
    for (int line = firstLine; line < lineCount(); ++line) {
        const QStringView text = lines.next();
        if (start < 0) start = UnitOfColumn(text, from - lineStart(firstLine));
        const qsizetype minimum = line == firstLine ? start : 0;
        if (parts.size() == 1) {
            const qsizetype at = MatchInLine(text, minimum, parts[0], matchCase);
            if (at >= 0) return lineStart(line) + SjisBytes(text, 0, int(at));
            continue;
        }
        // A pattern over several lines: its first part ends this line, the middle
        // ones are whole lines, the last begins a line.
        if (line + int(parts.size()) - 1 >= lineCount()) return -1;
        const qsizetype at = text.size() - parts[0].size();
        if (at < minimum || !SameText(text.mid(at), parts[0], matchCase) || CutsAPair(text, at - 1)) continue;
        const QString held = text.toString();  // the reader below reuses its buffer
        LineReader next = lines;
        bool whole = true;
        for (qsizetype part = 1; whole && part < parts.size(); ++part) {
            const QStringView other = next.next();
            const bool last = part + 1 == parts.size();
            const QStringView head = other.left(last ? parts[part].size() : other.size());
            whole = SameText(head, parts[part], matchCase) && !(last && CutsAPair(other, head.size() - 1));
        }
        if (whole) return lineStart(line) + SjisBytes(held, 0, int(at));
    }
    return -1;
}

std::vector<int> SjisTextEdit::firstLinesHolding(const std::vector<std::string_view>& patterns) const {
    std::vector<QString> shown;
    std::vector<size_t> wanted;
    // A line without any pattern's last unit holds none of them; one quick scan for
    // each such unit (directives all end in "=") settles most lines.
    QString lastUnits;
    for (size_t i = 0; i < patterns.size(); ++i) {
        std::vector<int> lens;
        shown.push_back(DecodeText(patterns[i], lens));
        if (shown[i].isEmpty()) continue;
        wanted.push_back(i);
        if (!lastUnits.contains(shown[i].back())) lastUnits += shown[i].back();
    }
    // One thread: several read no faster here (the blocks' shared buffer).
    std::vector<int> found(patterns.size(), -1);
    Lines all = lines();
    QStringView line;
    while (!wanted.empty() && all.next(line)) {
        if (std::none_of(lastUnits.begin(), lastUnits.end(), [&](QChar unit) { return line.contains(unit); }))
            continue;
        std::erase_if(wanted, [&](size_t i) {
            if (MatchInLine(line, 0, shown[i], true) < 0) return false;
            found[i] = all.given() - 1;
            return true;
        });
    }
    return found;
}

SjisTextEdit::Lines SjisTextEdit::lines(int first, int count) const {
    return Lines(document()->findBlockByNumber(m_index->firstRowOfLine(first)), m_index->continuingRows(), first, count);
}

std::vector<SjisTextEdit::Lines> SjisTextEdit::lineRuns(int parts) const {
    const int all = lineCount();
    parts = std::clamp(parts, 1, all);
    std::vector<Lines> runs;
    for (int k = 0; k < parts; ++k) {
        const int first = int(int64_t(all) * k / parts);
        runs.push_back(lines(first, int(int64_t(all) * (k + 1) / parts) - first));
    }
    return runs;
}

SjisTextEdit::Lines::Lines(QTextBlock block, std::vector<int> continuingRows, int first, int count)
    : m_block(block), m_continuing(std::move(continuingRows)), m_row(block.blockNumber()), m_first(first),
      m_count(count) {
    m_nextContinuing = size_t(std::upper_bound(m_continuing.begin(), m_continuing.end(), m_row) - m_continuing.begin());
}

bool SjisTextEdit::Lines::next(QStringView& line) {
    if (m_line == m_count || !m_block.isValid()) return false;
    m_text = m_block.text();
    for (m_block = m_block.next(), ++m_row; m_block.isValid() && m_nextContinuing < m_continuing.size() &&
                                            m_continuing[m_nextContinuing] == m_row;
         m_block = m_block.next(), ++m_row, ++m_nextContinuing)
        m_text += m_block.text();
    ++m_line;
    line = m_text;
    return true;
}

void SjisTextEdit::Lines::appendBytes(std::string& out, QStringView line) {
    AppendSjis(out, line, 0, int(line.size()));
}

std::string SjisTextEdit::textBetween(int from, int to) const {
    return bytesBetween(positionOfOffset(from), positionOfOffset(to));
}

std::string SjisTextEdit::line(int index) const {
    if (index < 0 || index >= lineCount()) return {};
    const QTextBlock first = document()->findBlockByNumber(m_index->firstRowOfLine(index));
    const int lastRow = index + 1 < lineCount() ? m_index->firstRowOfLine(index + 1) - 1 : m_index->rowCount() - 1;
    const QTextBlock last = document()->findBlockByNumber(lastRow);
    return bytesBetween(first.position(), last.position() + last.length() - 1);
}

int SjisTextEdit::offsetOfPosition(int position) const {
    // Commands ask for the caret's offset many times between two moves.
    if (position == m_cachedPosition) return m_cachedOffset;
    QTextBlock b = document()->findBlock(position);
    int offset = totalBytes();
    if (b.isValid()) {
        const QString t = b.text();
        offset = int(m_index->rowStart(b.blockNumber())) +
                 SjisBytes(t, 0, std::min(position - b.position(), int(t.size())));
    }
    m_cachedPosition = position;
    m_cachedOffset = offset;
    return offset;
}

int SjisTextEdit::positionOfOffset(int offset, bool roundUp) const {
    if (offset <= 0) return 0;
    const int row = m_index->rowOfOffset(offset);
    const int column = std::min<int>(offset - int(m_index->rowStart(row)), m_index->rowBytes(row));
    QTextBlock b = document()->findBlockByNumber(row);
    const QString t = b.text();
    int bytes = 0;
    int i = 0;
    while (i < int(t.size()) && bytes < column) {
        const WidgetChar c = CharAt(t, i, int(t.size()));
        if (bytes + c.bytes > column && !roundUp) break;
        bytes += c.bytes;
        i += c.units;
    }
    return b.position() + i;
}

int SjisTextEdit::selStart() const { return offsetOfPosition(textCursor().selectionStart()); }

int SjisTextEdit::selLength() const {
    const QTextCursor c = textCursor();
    return offsetOfPosition(c.selectionEnd()) - offsetOfPosition(c.selectionStart());
}

void SjisTextEdit::setSelStart(int offset) {
    QTextCursor c = textCursor();
    c.setPosition(positionOfOffset(offset));
    setTextCursor(c);
}

void SjisTextEdit::setSelLength(int length) {
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    if (length > 0)
        c.setPosition(positionOfOffset(offsetOfPosition(start) + length, true), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

std::string SjisTextEdit::selText() const {
    const QTextCursor c = textCursor();
    return bytesBetween(c.selectionStart(), c.selectionEnd());
}

void SjisTextEdit::setSelText(std::string_view sjis, bool joinPrevious) {
    std::vector<int> lens;
    const QString text = DecodeText(sjis, lens);
    QTextCursor c = textCursor();
    // One undo step, with the caret placed before any rejoining (which runs as the
    // block ends) may move it.
    if (joinPrevious)
        c.joinPreviousEditBlock();
    else
        c.beginEditBlock();
    c.insertText(text);
    setTextCursor(c);
    c.endEditBlock();
}

bool SjisTextEdit::loneLeadNearSelection() const {
    const QTextCursor c = textCursor();
    QTextBlock b = document()->findBlock(c.selectionStart());
    // Deleting a break joins the line before or after.
    if (b.previous().isValid()) b = b.previous();
    const int last = document()->findBlock(c.selectionEnd()).blockNumber() + 1;
    for (; b.isValid() && b.blockNumber() <= last; b = b.next())
        if (HasLoneLead(b.text(), 0)) return true;
    return false;
}

bool SjisTextEdit::needsOneStep(const QString& inserted) const {
    const QTextCursor c = textCursor();
    // A break split off a continuing row, a removed joint or a row grown too long
    // is settled after the edit; a selection may hold any of them. (Grouping every
    // key would keep Qt from joining typed characters into one undo step.)
    return c.hasSelection() || inserted.contains(u'\n') || inserted.contains(u'\r') ||
           c.block().length() - 1 + int(inserted.size()) > rowLimit(c.blockNumber()) || loneLeadNearSelection();
}

template <class Edit>
void SjisTextEdit::editAsOneStep(const QString& inserted, Edit&& edit) {
    if (!needsOneStep(inserted)) {
        edit();
        return;
    }
    // Grouped, the settling that follows the edit joins its undo step.
    QTextCursor group = textCursor();
    group.beginEditBlock();
    edit();
    group.endEditBlock();
}

int SjisTextEdit::caretLine() const { return m_index->lineOfOffset(selStart()); }

int SjisTextEdit::caretColumn() const {
    const int start = selStart();
    return start - lineStart(m_index->lineOfOffset(start));
}

int SjisTextEdit::firstVisibleLine() const { return m_index->lineOfRow(firstVisibleBlock().blockNumber()); }

void SjisTextEdit::setFirstVisibleLine(int line) {
    // The scroll bar counts rows, or wrapped lines when the text is wrapped.
    const QTextBlock top = document()->findBlockByNumber(m_index->firstRowOfLine(line));
    verticalScrollBar()->setValue(lineWrapMode() == NoWrap ? top.blockNumber() : top.firstLineNumber());
}

std::vector<std::string> LocalFilesOf(const QMimeData* source) {
    std::vector<std::string> paths;
    if (source->hasUrls())
        for (const QUrl& url : source->urls())
            if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    return paths;
}

QString ClipboardText(std::string_view sjis) {
    return QString::fromStdU16String(encoding::SjisToUtf16Lossless(sjis)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QMimeData* SjisTextEdit::createMimeDataFromSelection() const {
    // Plain text alone: a receiver that prefers the rich forms Qt adds (HTML,
    // Markdown, ODF) would get altered code, Markdown with blank lines between the
    // lines. The rows of a long line leave as the one line they are.
    auto* data = new QMimeData;
    data->setText(selectedShownText());
    return data;
}

bool SjisTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return !LocalFilesOf(source).empty() || QPlainTextEdit::canInsertFromMimeData(source);
}

void SjisTextEdit::dropEvent(QDropEvent* event) {
    // Files dropped open; a file copied in a file manager and pasted is its path as text.
    if (std::vector<std::string> files = LocalFilesOf(event->mimeData()); !files.empty()) {
        QDragLeaveEvent leave;  // takes away the drop caret the drag drew
        QPlainTextEdit::dragLeaveEvent(&leave);
        event->acceptProposedAction();
        emit filesDropped(files);
        return;
    }
    QPlainTextEdit::dropEvent(event);
}

void SjisTextEdit::insertFromMimeData(const QMimeData* source) {
    if (source->hasText()) {
        const QString text = ToSjisRepresentable(source->text());
        editAsOneStep(text, [&] { insertPlainText(text); });
        ensureCursorVisible();
        if (const std::string note = ReplacedCharactersNote(source->text().toStdU16String()); !note.empty())
            emit insertReplaced(QString::fromStdString("Pasted: " + note));
    }
}

bool SjisTextEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QAction* action : window()->findChildren<QAction*>())
            if (action->isEnabled() && action->shortcuts().contains(pressed)) {
                event->ignore();
                return false;
            }
    }
    return QPlainTextEdit::event(event);
}

void SjisTextEdit::stepOverRowJoint(QKeyEvent* event) {
    QTextCursor c = textCursor();
    const QTextBlock b = c.block();
    const bool jointBefore = c.positionInBlock() == 0 && m_index->rowContinues(b.blockNumber());
    const bool jointAfter = c.positionInBlock() == b.length() - 1 && b.next().isValid() &&
                            m_index->rowContinues(b.next().blockNumber());
    if (!jointBefore && !jointAfter) return;
    using Key = QKeySequence;
    const auto is = [event](std::initializer_list<Key::StandardKey> keys) {
        return std::any_of(keys.begin(), keys.end(), [event](Key::StandardKey k) { return event->matches(k); });
    };
    const bool backspace = event->key() == Qt::Key_Backspace;
    const bool selects = is({Key::SelectPreviousChar, Key::SelectPreviousWord, Key::SelectNextChar, Key::SelectNextWord});
    if (c.hasSelection() && !selects) return;
    const auto mode = selects ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    if (jointBefore && (backspace || is({Key::DeleteStartOfWord, Key::MoveToPreviousChar, Key::MoveToPreviousWord,
                                         Key::SelectPreviousChar, Key::SelectPreviousWord})))
        c.movePosition(QTextCursor::PreviousCharacter, mode);
    else if (jointAfter && is({Key::Delete, Key::DeleteEndOfWord, Key::MoveToNextChar, Key::MoveToNextWord,
                               Key::SelectNextChar, Key::SelectNextWord}))
        c.movePosition(QTextCursor::NextCharacter, mode);
    else
        return;
    setTextCursor(c);
}

void SjisTextEdit::keyPressEvent(QKeyEvent* event) {
    // Undo and redo must not run inside an edit block of their own.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (moveToLineEdge(event)) return;
    stepOverRowJoint(event);
    const QString typed = event->text();
    // Control characters (Enter, Tab, Backspace) keep their meaning; only printable
    // characters are mapped.
    if (!typed.isEmpty() && typed.at(0).unicode() >= 0x20) {
        const QString mapped = ToSjisRepresentable(typed);
        if (mapped != typed) {
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), mapped,
                           event->isAutoRepeat(), ushort(event->count()));
            editAsOneStep(mapped, [&] { QPlainTextEdit::keyPressEvent(&copy); });
            event->setAccepted(copy.isAccepted());
            return;
        }
    }
    editAsOneStep(typed, [&] { QPlainTextEdit::keyPressEvent(event); });
}

void SjisTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString mapped = ToSjisRepresentable(event->commitString());
    if (mapped != event->commitString()) {
        QInputMethodEvent copy(event->preeditString(), event->attributes());
        copy.setCommitString(mapped, event->replacementStart(), event->replacementLength());
        editAsOneStep(mapped, [&] { QPlainTextEdit::inputMethodEvent(&copy); });
        return;
    }
    editAsOneStep(event->commitString(), [&] { QPlainTextEdit::inputMethodEvent(event); });
}

}  // namespace qelmora
