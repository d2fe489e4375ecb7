// The editor's text control (`Memo1`): a QPlainTextEdit showing Shift_JIS bytes
// through the lossless mapping, so bytes -> text -> bytes is the identity, and
// speaking the editor's units: positions are byte offsets into the Shift_JIS text
// with a line break counting as two, columns are byte offsets from the line start.
// Every editing, searching and snippet command works through this class; the
// console and the Perl window use it too.
//
// A typed, pasted or dropped character without a Shift_JIS form becomes "?" as it is
// inserted; a paste says which characters it replaced (insertReplaced). setText() replaces the text without reporting an edit; every other
// change emits edited(), which the editor takes as "the document is modified".
//
// Offsets inside a double-byte character round to its start (a selection end to the
// character's end); an offset inside a line break is the end of that line.
//
// A stray lead byte shows as a private-use character of its own. When an edit puts a
// trail byte after it, the bytes hold one double-byte character: the changed line is
// shown again as its bytes read, within the same undo step; offsets do not move.
//
// A line of more than 2048 characters is shown as rows of about 256, as if wrapped:
// the control stays quick with a line of megabytes (one row with the horizontal
// scroll bar is not: see LongLineBenchmark.cpp). A strip left of the text marks
// each row that continues the line above, so that no one takes it for a new line.
// Every question and command above speaks of the line, and so do Home and End
// (with Shift, selecting); only Up, Down and the mouse see rows, as in a wrapped
// text.
//
// The text shown is one SjisDocument; the control can hold many (a tab each) and
// shows another with showDocument() in the same short time whatever their sizes:
// characters, undo history and row lengths stay with each document.
//
//   memo->setText(sjisBytes);
//   memo->setSelStart(10); memo->setSelLength(4);
//   memo->setSelText("\x82\xa0");   // replaces the 4 bytes, marks the tab modified
#pragma once

#include "SjisDocument.h"
#include "SjisLineIndex.h"

#include <QPlainTextEdit>
#include <QTextBlock>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelmora {

class SjisTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SjisTextEdit(QWidget* parent = nullptr);
    ~SjisTextEdit() override;

    // An empty text laid out for this control, to be shown by showDocument().
    std::shared_ptr<SjisDocument> newDocument();
    // Shows the document in place of the current one, the caret at its start and its
    // first line at the top, without an edit reported. The control keeps no hold on
    // it: its owner keeps it while it is shown.
    void showDocument(SjisDocument& document);
    const SjisDocument& shownDocument() const { return *m_shown; }

    // The whole text, lines joined by CR LF.
    std::string text() const;
    // Any of CR LF, CR and LF ends a line; the text ends at its first NUL byte.
    void setText(std::string_view sjis);
    // Adds the text as new lines after the last one (into the empty first line of an
    // empty control), without an undo step or an edit reported: how the console shows
    // output as it arrives. An empty text adds one empty line.
    void appendLines(std::string_view sjis);
    // Removes count lines from line first on, with their breaks, in the same way; the
    // last line stays.
    void removeLines(int first, int count);
    void removeFirstLines(int count) { removeLines(0, count); }
    // Puts the text's lines in the place of one line, in the same way.
    void replaceLine(int index, std::string_view sjis);
    // The same two for text to show as it is (LF between lines), characters without a
    // Shift_JIS form included: what a program printed. Such a character counts as the
    // "?" that text() and every byte offset see in its place, and each line holding
    // one is marked (a dark red background, its tooltip saying why).
    void appendShownLines(const QString& text);
    void replaceShownLine(int index, const QString& text);
    // Whether a line holds a character without a Shift_JIS form.
    bool lineMarked(int index) const;
    // The selected characters as shown, lines separated by LF: what a copy takes.
    QString selectedShownText() const;

    int selStart() const;
    // Collapses the selection to a caret at the offset.
    void setSelStart(int offset);
    int selLength() const;
    // Extends the selection from selStart() by that many bytes.
    void setSelLength(int length);
    std::string selText() const;
    // Replaces the selection; the caret follows the inserted text. With joinPrevious
    // the change undoes together with the one before it (a series of edits that the
    // user made as one command).
    void setSelText(std::string_view sjis, bool joinPrevious = false);

    // The first occurrence of the Shift_JIS pattern that starts at or after the offset
    // (a character start), whole characters only, as an offset; -1 when there is none
    // or the pattern is empty. Without matchCase ASCII letters compare ignoring case.
    // The first step after a change copies the characters once (2 bytes each); later
    // steps search that copy from the offset on.
    int find(std::string_view pattern, int from, bool matchCase) const;

    // For each Shift_JIS pattern of one line, the first line holding it (whole
    // characters, case as given), -1 where none does. One reading of the lines serves
    // every pattern, a block at a time, with no copy of the whole text (three keys of
    // a 50 MB text: about half the time that copy and a search take).
    std::vector<int> firstLinesHolding(const std::vector<std::string_view>& patterns) const;

    // The text's lines in order, each with its rows joined, read a block at a time.
    // Made on the control's thread, it may then be read on another thread for as long
    // as nothing changes the control's document (a modal dialog holds the window still)
    // and the control lives: it reads the document, never the control's index. Several
    // threads may each read lines of their own.
    class Lines {
    public:
        // The next line's characters, valid until the next call; false after the last.
        bool next(QStringView& line);
        // How many lines next() has given.
        int given() const { return m_line; }
        // Whether the line next() gave last was the last of those asked for.
        bool done() const { return m_line == m_count || !m_block.isValid(); }
        // The line it starts at, and how many it gives.
        int first() const { return m_first; }
        int count() const { return m_count; }
        // A line's characters as the Shift_JIS bytes that text() gives for them.
        static void appendBytes(std::string& out, QStringView line);

    private:
        friend class SjisTextEdit;
        Lines(QTextBlock block, std::vector<int> continuingRows, int first, int count);
        QTextBlock m_block;
        std::vector<int> m_continuing;  // SjisLineIndex::continuingRows()
        size_t m_nextContinuing = 0;
        int m_row;
        int m_line = 0;
        int m_first;
        int m_count;
        QString m_text;
    };
    Lines lines() const { return lines(0, lineCount()); }
    // count lines from line first on.
    Lines lines(int first, int count) const;
    // The lines cut into at most `parts` runs of about as many lines each, for threads
    // that share the reading of a large text.
    std::vector<Lines> lineRuns(int parts) const;

    int lineCount() const { return m_index->lineCount(); }
    // No line is shown as several rows.
    bool oneRowPerLine() const { return m_index->rowCount() == lineCount(); }
    std::string line(int index) const;
    // The bytes between two offsets, each taken as setSelStart takes it: the text of
    // pieces that meet is the text of the whole they make.
    std::string textBetween(int from, int to) const;
    int lineStart(int line) const { return int(m_index->lineStart(line)); }
    int lineOfOffset(int offset) const { return m_index->lineOfOffset(offset); }
    int caretLine() const;
    int caretColumn() const;
    int totalBytes() const { return int(m_index->totalBytes()); }

    int firstVisibleLine() const;
    void setFirstVisibleLine(int line);

    // Widget position <-> byte offset.
    int offsetOfPosition(int position) const;
    int positionOfOffset(int offset, bool roundUp = false) const;

signals:
    void edited();
    // Files dropped from a file manager: they are opened, not inserted as text.
    void filesDropped(const std::vector<std::string>& paths);
    // A pasted or dropped text had characters without a Shift_JIS form, now "?":
    // the sentence naming them, for the status bar.
    void insertReplaced(const QString& note);

protected:
    // A key that is a shortcut of one of the window's actions runs that action, even
    // where the control has a meaning of its own for it (Ctrl+K deletes to the line
    // end in Qt's text controls on X11).
    bool event(QEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    friend class SjisDocument;
    void setUpDocuments();
    // Our slots on the shown document's signals.
    void connectDocument();
    // QPlainTextEdit lays the whole of every document it is given out again (on a
    // 100 MB text 2.7 s and 460 MB the first time, 0.2 s each time after) unless the
    // document's layout belongs to another view and is as wide as the viewport. The
    // layouts belong to a hidden view of ours, m_layoutHolder, which this makes them
    // as wide as the viewport: once per document and change of width, not per switch.
    void fitLayout(SjisDocument& document);
    class RowMarks;  // SjisRowMarks.cpp
    void setUpRowMarks();
    // The strip shows only while the text holds a line of several rows.
    void updateRowMarks();
    void repaintRowMarks();
    void paintRowMarks(const QRect& area);
    // Home and End on a line of several rows: its first row's start, its last row's
    // end. False for a key that is neither, or a line of one row.
    bool moveToLineEdge(QKeyEvent* event);
    void contentsChanged(int position, int removed, int added);
    // The index rows of the blocks from `block` to number `last`.
    std::vector<SjisLineIndex::Row> rowsOf(QTextBlock block, int last) const;
    QTextBlockFormat continuingRowFormat();
    // The widget's text for Shift_JIS bytes, a long line cut into rows, and the rows.
    static QString shownRows(std::string_view sjis, std::vector<SjisLineIndex::Row>& rows);
    // The same for text shown as it is.
    static QString shownRowsOf(const QString& text, std::vector<SjisLineIndex::Row>& rows);
    // Cuts the long lines of the widget's text (lineBytes: each line's length) into rows.
    static QString cutIntoRows(const QString& text, const std::vector<int>& lineBytes,
                               std::vector<SjisLineIndex::Row>& rows);
    void insertLines(const QString& shown, std::vector<SjisLineIndex::Row> rows, bool mark);
    void putInLine(int index, const QString& shown, const std::vector<SjisLineIndex::Row>& rows, bool mark);
    // Marks the rows from `first` on that hold a character without a Shift_JIS form,
    // and unmarks the others.
    void markUnheldRows(QTextBlock first, int count);
    void markContinuingRows(QTextBlock first, const std::vector<SjisLineIndex::Row>& rows);
    class LineReader;
    // The widget's text between two positions, a row joint left out and a line
    // break as U+2029; and its bytes.
    QString shownBetween(int from, int to) const;
    std::string bytesBetween(int from, int to) const;
    // After an edit, the changed rows are put right, within the edit's undo step: a
    // row split off a continuing row by a break begins a line; a continuing row
    // left empty or after a lone lead goes back into the row above; lone leads are
    // rejoined; a row grown too long is split.
    void noteRowsToSettle(int first, int last);
    // How long a row may grow before it is split.
    int rowLimit(int row) const;
    void settleRows();
    // A lone lead byte turns into the first byte of a double-byte character once a
    // trail byte follows it (typed after it, or brought next to it by a deletion);
    // the bytes are right but the widget still shows two characters. Such rows are
    // decoded again and shown as their bytes read.
    void rejoinLoneLeads(int first, int last);
    void rejoinLine(const QTextBlock& block, const QString& shown, const QString& held);
    // A key that would delete or step over the joint of two rows of one line, which
    // holds no byte, takes the character beyond it instead.
    void stepOverRowJoint(QKeyEvent* event);
    // A user edit that may put a trail byte after a lone lead, or change rows, runs
    // as one undo step, which the settling then joins: undone apart, the split form
    // would come back and be rejoined again at once, and a step would change rows
    // only.
    bool loneLeadNearSelection() const;
    bool needsOneStep(const QString& inserted) const;
    template <class Edit>
    void editAsOneStep(const QString& inserted, Edit&& edit);
    std::shared_ptr<SjisDocument> m_own;  // shown until another is, and when that goes
    SjisDocument* m_shown = nullptr;
    SjisLineIndex* m_index = nullptr;      // the shown document's rows
    // Shown for a moment while switching, so that no text is laid out for the width
    // of the one before.
    std::unique_ptr<QTextDocument> m_blank;
    QPlainTextEdit* m_layoutHolder = nullptr;
    RowMarks* m_rowMarks = nullptr;
    bool m_settingText = false;
    bool m_settling = false;
    // Rows changed by the edit in progress, settled by settleRows() (-1: none).
    int m_settleFirst = -1;
    int m_settleLast = -1;
    int m_lastRowId = 0;
    // The last position offsetOfPosition() converted (-1: none since the last change).
    mutable int m_cachedPosition = -1;
    mutable int m_cachedOffset = 0;
    // The document's characters as find() last read them, until the next change.
    mutable std::optional<QString> m_findText;
};

// The local files a drag from a file manager carries (empty for anything else).
std::vector<std::string> LocalFilesOf(const QMimeData* source);

// Shift_JIS text as the clipboard takes it: plain text with the platform's line
// ends (LF), whatever line ends the document keeps.
QString ClipboardText(std::string_view sjis);

// What a text typed or pasted into the control becomes: characters without a
// Shift_JIS form are "?", line breaks are "\n".
QString ToSjisRepresentable(const QString& text);
// The sentence naming the characters of a text that ToSjisRepresentable makes "?"
// (the first three different ones, and how many there are), "" when there are none.
std::string ReplacedCharactersNote(std::u16string_view text);

}  // namespace qelmora
