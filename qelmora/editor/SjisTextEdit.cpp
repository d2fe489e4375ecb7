#include "SjisTextEdit.h"

#include "EncodingTables.h"
#include "SjisLossless.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QUrl>

namespace qelmora {

namespace {

constexpr char32_t kParagraphSeparator = 0x2029;  // a line break inside a selection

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

WidgetChar CharAt(const QString& text, int i, int end) {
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

void AppendSjis(std::string& out, const QString& text, int from, int to) {
    for (int i = from; i < to;) {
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

SjisTextEdit::SjisTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
    connect(document(), &QTextDocument::contentsChange, this, &SjisTextEdit::contentsChanged);
    // Emitted once the edit is complete, when the document may be changed again.
    connect(document(), &QTextDocument::contentsChanged, this, &SjisTextEdit::rejoinLoneLeads);
}

int SjisTextEdit::blockBytes(const QString& text, int upTo) const {
    const int end = upTo < 0 ? int(text.size()) : std::min(upTo, int(text.size()));
    int bytes = 0;
    for (int i = 0; i < end;) {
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

void SjisTextEdit::contentsChanged(int position, int /*removed*/, int added) {
    m_cachedPosition = -1;
    if (m_settingText) return;
    QTextDocument* doc = document();
    const int delta = doc->blockCount() - m_index.lineCount();
    const int first = doc->findBlock(position).blockNumber();
    QTextBlock lastBlock = doc->findBlock(position + added);
    const int lastNew = lastBlock.isValid() ? lastBlock.blockNumber() : doc->blockCount() - 1;
    const int oldCount = lastNew - first + 1 - delta;
    if (first < 0 || oldCount < 0 || first + oldCount > m_index.lineCount()) {
        // Not a change of one stretch of lines (should not happen): count everything.
        std::vector<int> all;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) all.push_back(blockBytes(b.text()));
        m_index.reset(std::move(all));
        noteLinesToCheck(0, doc->blockCount() - 1);
    } else {
        std::vector<int> lens;
        for (QTextBlock b = doc->findBlockByNumber(first); b.isValid() && b.blockNumber() <= lastNew; b = b.next())
            lens.push_back(blockBytes(b.text()));
        m_index.replaceLines(first, oldCount, lens);
        noteLinesToCheck(first, lastNew);
    }
    emit edited();
}

void SjisTextEdit::noteLinesToCheck(int first, int last) {
    if (m_rejoining) return;
    m_checkFirst = m_checkFirst < 0 ? first : std::min(m_checkFirst, first);
    m_checkLast = std::max(m_checkLast, last);
}

void SjisTextEdit::rejoinLoneLeads() {
    if (m_checkFirst < 0) return;
    const int first = m_checkFirst;
    const int last = m_checkLast;
    m_checkFirst = m_checkLast = -1;
    // An undo (or a redo with more to come) brings back a state the user had; a
    // change now would throw the redo steps away.
    if (document()->availableRedoSteps() > 0) return;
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

    m_rejoining = true;
    QTextCursor edit(document());
    // One undo step with the edit that split the bytes differently: undoing only
    // this would show the split form again, and it would be rejoined at once.
    edit.joinPreviousEditBlock();
    edit.setPosition(block.position() + int(head));
    edit.setPosition(block.position() + int(shown.size() - tail), QTextCursor::KeepAnchor);
    edit.insertText(held.mid(head, held.size() - head - tail));
    edit.endEditBlock();
    m_rejoining = false;

    caret.setPosition(positionOfOffset(anchor));
    caret.setPosition(positionOfOffset(position), QTextCursor::KeepAnchor);
    setTextCursor(caret);
}

std::string SjisTextEdit::text() const {
    std::string out;
    out.reserve(size_t(m_index.totalBytes()));
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        if (b.blockNumber() > 0) out += "\r\n";
        const QString t = b.text();
        AppendSjis(out, t, 0, int(t.size()));
    }
    return out;
}

void SjisTextEdit::setText(std::string_view sjis) {
    sjis = sjis.substr(0, sjis.find('\0'));
    std::vector<int> lens;
    const QString text = DecodeText(sjis, lens);
    m_settingText = true;
    setPlainText(text);
    m_settingText = false;
    m_index.reset(std::move(lens));
    m_cachedPosition = -1;
}

std::string SjisTextEdit::line(int index) const {
    std::string out;
    QTextBlock b = document()->findBlockByNumber(index);
    if (b.isValid()) {
        const QString t = b.text();
        AppendSjis(out, t, 0, int(t.size()));
    }
    return out;
}

int SjisTextEdit::offsetOfPosition(int position) const {
    // Commands ask for the caret's offset many times between two moves.
    if (position == m_cachedPosition) return m_cachedOffset;
    QTextBlock b = document()->findBlock(position);
    const int offset = b.isValid() ? lineStart(b.blockNumber()) + blockBytes(b.text(), position - b.position())
                                   : totalBytes();
    m_cachedPosition = position;
    m_cachedOffset = offset;
    return offset;
}

int SjisTextEdit::positionOfOffset(int offset, bool roundUp) const {
    if (offset <= 0) return 0;
    const int lineNo = m_index.lineOfOffset(offset);
    const int column = std::min<int>(offset - lineStart(lineNo), m_index.lineBytes(lineNo));
    QTextBlock b = document()->findBlockByNumber(lineNo);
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
    std::string out;
    const QString t = textCursor().selectedText();
    AppendSjis(out, t, 0, int(t.size()));
    return out;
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

template <class Edit>
void SjisTextEdit::editAsOneStep(Edit&& edit) {
    if (!loneLeadNearSelection()) {
        edit();
        return;
    }
    // Grouped, the rejoining that follows the edit joins its undo step.
    QTextCursor group = textCursor();
    group.beginEditBlock();
    edit();
    group.endEditBlock();
}

int SjisTextEdit::caretLine() const { return m_index.lineOfOffset(selStart()); }

int SjisTextEdit::caretColumn() const {
    const int start = selStart();
    return start - lineStart(m_index.lineOfOffset(start));
}

int SjisTextEdit::firstVisibleLine() const { return verticalScrollBar()->value(); }

void SjisTextEdit::setFirstVisibleLine(int line) { verticalScrollBar()->setValue(line); }

std::vector<std::string> LocalFilesOf(const QMimeData* source) {
    std::vector<std::string> paths;
    if (source->hasUrls())
        for (const QUrl& url : source->urls())
            if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    return paths;
}

bool SjisTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return !LocalFilesOf(source).empty() || QPlainTextEdit::canInsertFromMimeData(source);
}

void SjisTextEdit::insertFromMimeData(const QMimeData* source) {
    if (std::vector<std::string> files = LocalFilesOf(source); !files.empty()) {
        emit filesDropped(files);
        return;
    }
    if (source->hasText()) {
        editAsOneStep([&] { insertPlainText(ToSjisRepresentable(source->text())); });
        ensureCursorVisible();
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

void SjisTextEdit::keyPressEvent(QKeyEvent* event) {
    // Undo and redo must not run inside an edit block of their own.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    // Control characters (Enter, Tab, Backspace) keep their meaning; only printable
    // characters are mapped.
    if (!typed.isEmpty() && typed.at(0).unicode() >= 0x20) {
        const QString mapped = ToSjisRepresentable(typed);
        if (mapped != typed) {
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), mapped,
                           event->isAutoRepeat(), ushort(event->count()));
            editAsOneStep([&] { QPlainTextEdit::keyPressEvent(&copy); });
            event->setAccepted(copy.isAccepted());
            return;
        }
    }
    editAsOneStep([&] { QPlainTextEdit::keyPressEvent(event); });
}

void SjisTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString mapped = ToSjisRepresentable(event->commitString());
    if (mapped != event->commitString()) {
        QInputMethodEvent copy(event->preeditString(), event->attributes());
        copy.setCommitString(mapped, event->replacementStart(), event->replacementLength());
        editAsOneStep([&] { QPlainTextEdit::inputMethodEvent(&copy); });
        return;
    }
    editAsOneStep([&] { QPlainTextEdit::inputMethodEvent(event); });
}

}  // namespace qelmora
