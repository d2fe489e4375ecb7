#include "SjisTextEdit.h"

#include "EncodingTables.h"
#include "TextLines.h"
#include "TextScan.h"
#include "TextUtil.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QMimeData>
#include <QUrl>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <functional>

using namespace qelmora;

namespace {

// "ab" + hiragana a + "c" / hiragana a, i / "xyz": ASCII, double-byte characters, breaks.
const std::string kMixed = "ab\x82\xa0" "c\r\n\x82\xa0\x82\xa2\r\nxyz";

// Checks the index against the text it should describe.
void ExpectIndexMatchesText(const SjisTextEdit& memo) {
    const std::string text = memo.text();
    EXPECT_EQ(memo.totalBytes(), int(text.size()));
    size_t start = 0;
    for (int line = 0; line < memo.lineCount(); ++line) {
        EXPECT_EQ(memo.lineStart(line), int(start)) << "line " << line;
        start += memo.line(line).size() + 2;
    }
}

}  // namespace

TEST(SjisTextEditTest, SelectionOffsetsInShiftJisBytes) {
    SjisTextEdit memo;
    memo.setText(kMixed);
    EXPECT_EQ(memo.text(), kMixed);
    EXPECT_EQ(memo.lineCount(), 3);
    struct Row {
        const char* name;
        int start, length;
        int gotStart, gotLength;
        std::string selected;
        int line, column;
    };
    const Row rows[] = {
        {"caret at the start", 0, 0, 0, 0, "", 0, 0},
        {"the double-byte character", 2, 2, 2, 2, "\x82\xa0", 0, 2},
        {"inside a character rounds down, its end rounds up", 3, 1, 2, 2, "\x82\xa0", 0, 2},
        {"across a line break", 4, 5, 4, 5, "c\r\n\x82\xa0", 0, 4},
        {"second line, second character", 9, 2, 9, 2, "\x82\xa2", 1, 2},
        {"start of the last line", 13, 3, 13, 3, "xyz", 2, 0},
        {"inside a break is the line's end", 6, 0, 5, 0, "", 0, 5},
        {"past the end", 99, 5, 16, 0, "", 2, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        memo.setSelStart(row.start);
        memo.setSelLength(row.length);
        EXPECT_EQ(memo.selStart(), row.gotStart);
        EXPECT_EQ(memo.selLength(), row.gotLength);
        EXPECT_EQ(memo.selText(), row.selected);
        EXPECT_EQ(memo.caretLine(), row.line);
        EXPECT_EQ(memo.caretColumn(), row.column);
    }
}

TEST(SjisTextEditTest, ReplacingTheSelectionKeepsOffsetsRight) {
    SjisTextEdit memo;
    memo.setText(kMixed);
    QSignalSpy edited(&memo, &SjisTextEdit::edited);
    memo.setSelStart(2);
    memo.setSelLength(5);  // the character, "c" and the break
    memo.setSelText("\x83\x41\r\n\r\nq");
    EXPECT_GE(edited.count(), 1);
    EXPECT_EQ(memo.text(), "ab\x83\x41\r\n\r\nq\x82\xa0\x82\xa2\r\nxyz");
    EXPECT_EQ(memo.selStart(), 9);  // the caret follows the inserted text
    ExpectIndexMatchesText(memo);

    QTextCursor c = memo.textCursor();
    c.movePosition(QTextCursor::End);
    c.insertText(QString::fromUtf8("\xe3\x81\x82\nz"));
    c.setPosition(0);
    c.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 2);
    c.removeSelectedText();
    ExpectIndexMatchesText(memo);
    memo.undo();
    memo.undo();
    EXPECT_EQ(memo.text(), "ab\x83\x41\r\n\r\nq\x82\xa0\x82\xa2\r\nxyz");
    ExpectIndexMatchesText(memo);
}

// A lead byte without a trail byte after it shows as U+F0000 + lead. Once an edit puts
// a trail byte after it, the bytes hold one double-byte character, and the widget
// must show that character, with offsets and undo still right.
TEST(SjisTextEditTest, ALoneLeadByteJoinsTheTrailByteThatComesAfterIt) {
    struct Row {
        const char* name;
        std::string before;
        int start, length;
        std::string insert;
        bool typed;  // a key press instead of setSelText
        std::string after;
        std::u32string shown;
        int caret;
    };
    const Row rows[] = {
        {"a typed trail byte", "x\x83", 2, 0, "A", true, "x\x83\x41", U"x\u30A2", 3},
        {"an inserted character whose lead is a trail byte", "\x83\r\nz", 1, 0, "\x82\xa0", false,
         "\x83\x82\xa0\r\nz", U"\u30E2\U000F00A0\nz", 3},
        {"a deletion brings a trail byte next to it", "\x83\tA", 1, 1, "", false, "\x83\x41", U"\u30A2", 0},
        {"a joined line", "q\x83\r\nAb", 2, 2, "", false, "q\x83\x41\x62", U"q\u30A2b", 1},
        {"no trail byte after it", "x\x83", 2, 0, "0", false, "x\x83\x30", U"x\U000F0083" U"0", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SjisTextEdit memo;
        memo.setText(row.before);
        const QString before = memo.toPlainText();
        memo.setSelStart(row.start);
        memo.setSelLength(row.length);
        if (row.typed) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromStdString(row.insert));
            QApplication::sendEvent(&memo, &press);
        } else {
            memo.setSelText(row.insert);
        }
        EXPECT_EQ(memo.text(), row.after);
        EXPECT_TRUE(memo.toPlainText().toStdU32String() == row.shown);
        EXPECT_EQ(memo.selStart(), row.caret);
        EXPECT_EQ(memo.selLength(), 0);
        ExpectIndexMatchesText(memo);
        // Reading the bytes again shows the same text.
        SjisTextEdit reloaded;
        reloaded.setText(memo.text());
        EXPECT_EQ(reloaded.toPlainText(), memo.toPlainText());

        memo.undo();  // one step takes back the edit and the rejoining together
        EXPECT_EQ(memo.text(), row.before);
        EXPECT_EQ(memo.toPlainText(), before);
        ExpectIndexMatchesText(memo);
        memo.redo();
        EXPECT_EQ(memo.text(), row.after);
        EXPECT_TRUE(memo.toPlainText().toStdU32String() == row.shown);
    }
}

// An edit made straight on the document, outside the control's own edit paths, gets
// its rejoining as an undo step of its own: undoing must still walk back through
// every step instead of rejoining the split form again.
TEST(SjisTextEditTest, UndoPassesARejoiningOfItsOwn) {
    SjisTextEdit memo;
    memo.setText("x\x83");
    QTextCursor c(memo.document());
    c.movePosition(QTextCursor::End);
    c.insertText("A");
    EXPECT_TRUE(memo.toPlainText().toStdU32String() == U"x\u30A2");
    for (int i = 0; i < 5 && memo.document()->isUndoAvailable(); ++i) memo.undo();
    EXPECT_FALSE(memo.document()->isUndoAvailable());
    EXPECT_EQ(memo.text(), "x\x83");
    ExpectIndexMatchesText(memo);
    for (int i = 0; i < 5 && memo.document()->isRedoAvailable(); ++i) memo.redo();
    EXPECT_EQ(memo.text(), "x\x83\x41");
    EXPECT_TRUE(memo.toPlainText().toStdU32String() == U"x\u30A2");
    ExpectIndexMatchesText(memo);
}

TEST(SjisTextEditTest, SetTextIsNoEdit) {
    SjisTextEdit memo;
    QSignalSpy edited(&memo, &SjisTextEdit::edited);
    memo.setText("one\ntwo\rthree\r\n");
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(memo.text(), "one\r\ntwo\r\nthree\r\n");
    memo.setText(std::string("cut\0here", 8));
    EXPECT_EQ(memo.text(), "cut");
    EXPECT_EQ(edited.count(), 0);
}

TEST(SjisTextEditTest, EveryShiftJisCellAndStrayByteComesBackUnchanged) {
    std::string bytes;
    for (int b = 0x20; b < 0x7F; ++b) bytes += char(b);
    bytes += "\t\r\n";
    for (int b = 0xA1; b <= 0xDF; ++b) bytes += char(b);
    bytes += "\r\n\x80\xa0\xfd\xfe\xff";
    bytes += "\x81\r\n\x9f";  // lead bytes before a break and before the end of a line
    bytes += "\r\n";
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!encoding::isSjisLead(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            bytes += char(lead);
            bytes += char(trail);
        }
        bytes += "\x81\x30\xe0\xff\r\n";  // leads without a valid trail byte
    }
    SjisTextEdit memo;
    memo.setText(bytes);
    EXPECT_TRUE(memo.text() == bytes);
    ExpectIndexMatchesText(memo);
    memo.selectAll();
    EXPECT_EQ(memo.selLength(), int(bytes.size()));
    EXPECT_TRUE(memo.selText() == bytes);
}

TEST(SjisTextEditTest, UnmappableInputBecomesAQuestionMark) {
    SjisTextEdit memo;
    memo.show();
    QSignalSpy notes(&memo, &SjisTextEdit::insertReplaced);
    QApplication::clipboard()->setText(QString::fromUtf8("x\xf0\x9f\x98\x80\xe3\x81\x82\r\n\xe0\xb8\x81"));  // Thai ko kai has no form either
    memo.paste();
    EXPECT_EQ(memo.text(), "x?\x82\xa0\r\n?");
    ASSERT_EQ(notes.count(), 1);  // the paste says what it replaced
    EXPECT_EQ(notes[0][0].toString().toStdString(),
              "Pasted: 2 characters have no Shift_JIS form and became \"?\": the character \"\xf0\x9f\x98\x80\" "
              "(U+1F600), the character \"\xe0\xb8\x81\" (U+0E01)");
    QApplication::clipboard()->setText("y");
    memo.paste();  // a paste of what has a form says nothing
    EXPECT_EQ(notes.count(), 1);
    memo.setText("x?\x82\xa0\r\n?");
    memo.moveCursor(QTextCursor::End);
    for (const char* typed : {"\xea\xb0\x80", "b"}) {  // a Hangul syllable has no form
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(typed));
        QApplication::sendEvent(&memo, &press);
    }
    EXPECT_EQ(memo.text(), "x?\x82\xa0\r\n??b");
    EXPECT_EQ(memo.toPlainText(), QString::fromUtf8("x?\xe3\x81\x82\n??b"));
    ExpectIndexMatchesText(memo);
}

TEST(SjisTextEditTest, FirstVisibleLineRoundTrips) {
    SjisTextEdit memo;
    memo.resize(300, 200);
    memo.show();
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\r\n";
    memo.setText(text);
    QApplication::processEvents();
    memo.setFirstVisibleLine(50);
    EXPECT_EQ(memo.firstVisibleLine(), 50);
    EXPECT_EQ(memo.cursorForPosition(QPoint(2, 2)).blockNumber(), 50);
}

TEST(SjisTextEditTest, AFileManagerDropCarriesLocalFiles) {
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/home/me/a b.bas"), QUrl("https://example.org/x.bas"),
                   QUrl::fromLocalFile("/tmp/\xe3\x81\x82.txt")});
    EXPECT_EQ(LocalFilesOf(&files), (std::vector<std::string>{"/home/me/a b.bas", "/tmp/\xe3\x81\x82.txt"}));
    QMimeData text;
    text.setText("file:///etc/passwd");
    EXPECT_TRUE(LocalFilesOf(&text).empty());
}

TEST(SjisTextEditTest, AKanaWithTheCombiningMarkIsOneCharacterOfTwoBytes) {
    // 0x82F5 is ka with the semi-voiced mark: shown as U+304B U+309A.
    const std::string text = "a\x82\xf5" "b\x83\x97";
    SjisTextEdit memo;
    memo.setText(text);
    EXPECT_EQ(memo.toPlainText(), QString::fromUtf8("a\u304B\u309Ab\u30AB\u309A"));
    EXPECT_EQ(memo.text(), text);
    EXPECT_EQ(memo.totalBytes(), 6);
    memo.setSelStart(1);
    memo.setSelLength(2);
    EXPECT_EQ(memo.selStart(), 1);
    EXPECT_EQ(memo.selLength(), 2);
    EXPECT_EQ(memo.selText(), "\x82\xf5");
    // The caret steps over both code points at once.
    memo.setSelStart(1);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(&memo, &right);
    EXPECT_EQ(memo.textCursor().position(), 3);
    EXPECT_EQ(memo.selStart(), 3);
    // Typed or pasted, the two code points become the one cell again.
    memo.setSelStart(6);
    memo.insertPlainText(ToSjisRepresentable(QString::fromUtf8("\u304F\u309A")));
    EXPECT_EQ(memo.text(), text + "\x82\xf7");
}

TEST(SjisTextEditTest, AnActionsShortcutWinsOverTheControlsOwnKey) {
    QMainWindow window;
    auto* memo = new SjisTextEdit;
    window.setCentralWidget(memo);
    QAction* action = window.menuBar()->addMenu(QStringLiteral("Edit"))->addAction(QStringLiteral("Mine"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    int triggered = 0;
    QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    memo->setFocus();
    memo->setText("ab");
    memo->setSelStart(2);
    memo->setSelText("c");
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(memo->text(), "abc");
    action->setEnabled(false);  // a disabled action leaves the key to the control
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(memo->text(), "ab");
}

namespace {

// A line of `count` ASCII letters: shown as several rows.
std::string Letters(int count) {
    std::string line;
    for (int i = 0; i < count; ++i) line += char('a' + i % 26);
    return line;
}

// Every row of the widget is short enough to lay out quickly.
void ExpectShortRows(const SjisTextEdit& memo) {
    for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next())
        EXPECT_LE(b.length() - 1, 2048) << "row " << b.blockNumber();
}

void PlaceCaret(SjisTextEdit& memo, int position) {
    QTextCursor c = memo.textCursor();
    c.setPosition(position);
    memo.setTextCursor(c);
}

}  // namespace

// A line of thousands of characters is shown as several rows; every question in
// bytes and lines sees the one line.
TEST(SjisTextEditTest, ALongLineIsShownAsRowsAndStaysOneLine) {
    std::string line;
    // ASCII, hiragana, half-width kana, a kana with the combining mark, and a lone
    // lead before a byte that is no trail byte.
    while (line.size() < 9000) line += "10 PRINT \x82\xa0\x82\xa2 \xb1\xb2 \x82\xf5\x81" "0;";
    const std::string text = "first\r\n" + line + "\r\nlast";
    SjisTextEdit memo;
    memo.setText(text);
    EXPECT_EQ(memo.text(), text);
    EXPECT_EQ(memo.lineCount(), 3);
    EXPECT_GE(memo.document()->blockCount(), 3 + 4);
    ExpectShortRows(memo);
    EXPECT_EQ(memo.line(1), line);
    EXPECT_EQ(memo.lineStart(2), int(7 + line.size() + 2));
    EXPECT_EQ(memo.totalBytes(), int(text.size()));
    ExpectIndexMatchesText(memo);
    EXPECT_FALSE(memo.document()->isUndoAvailable());

    // Offsets and selections through every row, across the joints.
    for (int offset = 7; offset < int(7 + line.size()); offset += 97) {
        SCOPED_TRACE(offset);
        memo.setSelStart(offset);
        const int start = memo.selStart();
        EXPECT_GT(start, offset - 2);
        EXPECT_LE(start, offset);
        EXPECT_EQ(memo.caretLine(), 1);
        EXPECT_EQ(memo.caretColumn(), start - 7);
        memo.setSelLength(1500);
        EXPECT_EQ(memo.selText(), text.substr(size_t(start), size_t(memo.selLength())));
    }
    memo.selectAll();
    EXPECT_EQ(memo.selText(), text);

    // Copied across rows, the line leaves as one line.
    memo.setSelStart(10);
    memo.setSelLength(5000);
    memo.copy();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_FALSE(copied.contains(u'\n'));
    EXPECT_FALSE(copied.contains(QChar(QChar::ParagraphSeparator)));
    memo.paste();
    EXPECT_EQ(memo.text(), text);
}

// Home and End act on the whole line, whichever of its rows holds the caret; a strip
// marks the rows that continue a line while the text has any.
TEST(SjisTextEditTest, HomeAndEndReachTheEndsOfALongLine) {
    const std::string line = Letters(9000);
    const std::string text = "first\r\n" + line + "\r\nlast";
    const int start = 7, end = 7 + int(line.size());
    SjisTextEdit memo;
    memo.resize(400, 300);
    memo.show();
    memo.setText(text);
    const struct Row {
        const char* name;
        int caret;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int selStart, selLength;
    } rows[] = {
        {"End from the first row", start + 10, Qt::Key_End, Qt::NoModifier, end, 0},
        {"End from a middle row", start + 4000, Qt::Key_End, Qt::NoModifier, end, 0},
        {"End at the end stays", end, Qt::Key_End, Qt::NoModifier, end, 0},
        {"Home from the last row", end - 5, Qt::Key_Home, Qt::NoModifier, start, 0},
        {"Home from a middle row", start + 4000, Qt::Key_Home, Qt::NoModifier, start, 0},
        {"Home from a row's start", start + 2048, Qt::Key_Home, Qt::NoModifier, start, 0},
        {"Shift+End selects to the line's end", start + 4000, Qt::Key_End, Qt::ShiftModifier, start + 4000, 5000},
        {"Shift+Home selects to the line's start", start + 4000, Qt::Key_Home, Qt::ShiftModifier, start, 4000},
        {"End on a short line", 1, Qt::Key_End, Qt::NoModifier, 5, 0},
        {"Home on a short line", end + 4, Qt::Key_Home, Qt::NoModifier, end + 2, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        memo.setSelStart(row.caret);
        ASSERT_EQ(memo.selStart(), row.caret);
        QTest::keyClick(&memo, row.key, row.modifiers);
        EXPECT_EQ(memo.selStart(), row.selStart);
        EXPECT_EQ(memo.selLength(), row.selLength);
        EXPECT_EQ(memo.text(), text);
    }
}

TEST(SjisTextEditTest, ContinuingRowsAreMarkedWhileThereAreAny) {
    SjisTextEdit memo;
    memo.resize(400, 300);
    memo.show();
    const auto marked = [&memo] { return memo.viewport()->geometry().left() > memo.contentsRect().left(); };
    memo.setText("short\r\nlines");
    EXPECT_FALSE(marked());
    memo.setText("a\r\n" + Letters(5000));
    EXPECT_TRUE(marked());
    memo.selectAll();
    memo.setSelText("typed over");
    EXPECT_FALSE(marked());
    memo.appendLines(Letters(3000));
    EXPECT_TRUE(marked());
    memo.removeFirstLines(1);
    EXPECT_TRUE(marked());
    memo.setText("");
    EXPECT_FALSE(marked());
}

// How the console shows output as it comes: lines added at the end and the oldest
// taken away, the index right after each, no edit and no undo step.
TEST(SjisTextEditTest, LinesAddedAtTheEndAndTakenFromTheTop) {
    std::string longLine;
    while (longLine.size() < 6000) longLine += "\x82\xa0" "ab\xb1 ";
    struct Row {
        const char* name;
        std::string shown;
        std::string added;
        std::string after;
    } rows[] = {
        {"into an empty control", "", "a\r\nb", "a\r\nb"},
        {"after the last line", "x", "a", "x\r\na"},
        {"nothing adds one empty line", "x", "", "x\r\n"},
        {"a long line after a long line", longLine, longLine + "\r\nz", longLine + "\r\n" + longLine + "\r\nz"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SjisTextEdit memo;
        memo.setText(row.shown);
        QSignalSpy edited(&memo, &SjisTextEdit::edited);
        memo.appendLines(row.added);
        EXPECT_EQ(memo.text(), row.after);
        ExpectIndexMatchesText(memo);
        ExpectShortRows(memo);
        EXPECT_EQ(edited.count(), 0);
        EXPECT_FALSE(memo.document()->isUndoAvailable());
        EXPECT_FALSE(memo.document()->isModified());
    }

    SjisTextEdit memo;
    memo.setText("one\r\n" + longLine + "\r\nthree");
    memo.removeFirstLines(2);
    EXPECT_EQ(memo.text(), "three");
    ExpectIndexMatchesText(memo);
    memo.appendLines(longLine);
    memo.removeFirstLines(1);
    EXPECT_EQ(memo.text(), longLine);
    EXPECT_EQ(memo.lineCount(), 1);
    ExpectIndexMatchesText(memo);
    memo.removeFirstLines(5);  // the last line stays
    EXPECT_EQ(memo.text(), longLine);
    EXPECT_FALSE(memo.document()->isUndoAvailable());
}

// How the console keeps the start and the end of a long run: lines taken from the
// middle and one line rewritten in place, long lines among them, quietly.
TEST(SjisTextEditTest, LinesTakenFromTheMiddleAndOneLineRewritten) {
    std::string longLine;
    while (longLine.size() < 6000) longLine += "\x82\xa0" "ab\xb1 ";
    const std::string text = "h\r\n" + longLine + "\r\nn\r\n" + longLine + "\r\nt";
    struct Row {
        const char* name;
        int index;
        int count;  // lines removed; -1: the line rewritten instead
        std::string line;
        std::string after;
    } rows[] = {
        {"a long line out of the middle", 1, 1, "", "h\r\nn\r\n" + longLine + "\r\nt"},
        {"up to the last line", 2, 2, "", "h\r\n" + longLine + "\r\nt"},
        {"the last line stays", 3, 5, "", "h\r\n" + longLine + "\r\nn\r\nt"},
        {"a short line becomes a long one", 2, -1, longLine, "h\r\n" + longLine + "\r\n" + longLine + "\r\n" +
                                                                  longLine + "\r\nt"},
        {"a long line becomes a short one", 3, -1, "(note)", "h\r\n" + longLine + "\r\nn\r\n(note)\r\nt"},
        {"the last line rewritten", 4, -1, "x", "h\r\n" + longLine + "\r\nn\r\n" + longLine + "\r\nx"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SjisTextEdit memo;
        memo.setText(text);
        QSignalSpy edited(&memo, &SjisTextEdit::edited);
        if (row.count < 0)
            memo.replaceLine(row.index, row.line);
        else
            memo.removeLines(row.index, row.count);
        EXPECT_EQ(memo.text(), row.after);
        ExpectIndexMatchesText(memo);
        ExpectShortRows(memo);
        EXPECT_EQ(edited.count(), 0);
        EXPECT_FALSE(memo.document()->isUndoAvailable());
        // The rows of a long line still read as one line after the change.
        for (int line = 0; line < memo.lineCount(); ++line)
            EXPECT_EQ(memo.line(line), SplitTextLines(row.after)[size_t(line)]) << "line " << line;
    }
}

// The control's own search, which reads the control's characters, finds what a
// search of a copy of the bytes finds, from every character start.
TEST(SjisTextEditTest, FindAgreesWithASearchOfTheBytes) {
    // The trail byte of 表 is "\"; か and the kana with the combining mark (か゚, one
    // character) share their first UTF-16 unit; the long line is shown as rows.
    std::string longLine;
    while (longLine.size() < 5000) longLine += "ab\x95\x5c" "AB\x82\xf5 ";
    const std::string text = "Abc \x95\x5c\\ x\r\n" + longLine + "\r\n\x82\xa9\x82\xf5 end\r\nABC";
    const std::string patterns[] = {"abc", "\\", "AB\x82\xf5", "\x82\xa9", "\x5c" "AB", " \x95\x5c",
                                    "\x82\xf5 ab", "x\r\nab\x95\x5c", "end\r\nabc", "\r\n", "zz",
                                    "x\r\n" + longLine + "\r\n\x82\xa9"};
    SjisTextEdit memo;
    memo.setText(text);
    std::vector<int> starts;
    for (size_t i = 0; i < text.size(); i += platform::CharLength(text, i, platform::Charset::ShiftJis))
        if (!(text[i] == '\n' && i > 0 && text[i - 1] == '\r')) starts.push_back(int(i));
    starts.push_back(int(text.size()));
    for (const std::string& pattern : patterns) {
        for (const bool matchCase : {true, false}) {
            SCOPED_TRACE(pattern.substr(0, 20) + (matchCase ? " case" : ""));
            for (size_t k = 0; k < starts.size(); k += (k < 40 || k + 40 > starts.size()) ? 1 : 7) {
                const size_t hit = FindForward(text, pattern, size_t(starts[k]), matchCase);
                ASSERT_EQ(memo.find(pattern, starts[k], matchCase), hit == std::string::npos ? -1 : int(hit))
                    << "from " << starts[k];
            }
        }
    }
}

// A search after an edit sees the edit: what an earlier search read is not reused.
TEST(SjisTextEditTest, FindSeesTheTextAsEdited) {
    SjisTextEdit memo;
    memo.setText("one\r\ntwo");
    EXPECT_EQ(memo.find("zz", 0, true), -1);
    memo.setSelStart(5);
    memo.setSelText("zz");
    EXPECT_EQ(memo.find("zz", 0, true), 5);
    memo.setText("zz");
    EXPECT_EQ(memo.find("zz", 0, true), 0);
    memo.appendLines("a zz");
    EXPECT_EQ(memo.find("zz", 1, true), 6);
    memo.removeFirstLines(1);
    EXPECT_EQ(memo.find("zz", 0, true), 2);
}

// Edits at and across the joints of rows change exactly the bytes they mean, one
// undo step each, and undo and redo walk back and forth through them.
TEST(SjisTextEditTest, EditsInALongLineChangeOnlyTheirBytes) {
    const std::string text = "head\r\n" + Letters(5000) + "\r\ntail";
    // An edit near the start of a row of the long line (a block number): the caret
    // goes `caret` characters after it (-1: the end of the row above), and the
    // bytes from `at` after it are replaced. The line is ASCII: a character is a byte.
    struct Row {
        const char* name;
        int row, caret;
        std::function<void(SjisTextEdit&, int rowOffset)> edit;
        int at, removed;
        std::string inserted;
    };
    const auto key = [](Qt::Key k) { return [k](SjisTextEdit& memo, int) { QTest::keyClick(&memo, k); }; };
    const auto keyThenX = [](Qt::Key k) {
        return [k](SjisTextEdit& memo, int) {
            QTest::keyClick(&memo, k);
            QTest::keyClicks(&memo, "X");
        };
    };
    const auto replace = [](int at, int length, std::string replacement) {
        return [=](SjisTextEdit& memo, int rowOffset) {
            memo.setSelStart(rowOffset + at);
            memo.setSelLength(length);
            memo.setSelText(replacement);
        };
    };
    const auto paste = [](SjisTextEdit& memo, int) {
        QApplication::clipboard()->setText("p\nq\nr");
        memo.paste();
    };
    const auto deleteRowText = [](SjisTextEdit& memo, int) {
        QTextCursor c = memo.textCursor();
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        memo.setTextCursor(c);
        QTest::keyClick(&memo, Qt::Key_Delete);
    };
    const Row rows[] = {
        {"Enter inside a continuing row", 3, 10, key(Qt::Key_Return), 10, 0, "\r\n"},
        {"Enter at a joint", 3, 0, key(Qt::Key_Return), 0, 0, "\r\n"},
        {"Backspace at a joint takes the character before it", 3, 0, key(Qt::Key_Backspace), -1, 1, ""},
        {"Delete at a joint takes the character after it", 3, -1, key(Qt::Key_Delete), 0, 1, ""},
        {"Left at a joint steps over a character", 3, 0, keyThenX(Qt::Key_Left), -1, 0, "X"},
        {"Right at a joint steps over a character", 3, -1, keyThenX(Qt::Key_Right), 1, 0, "X"},
        {"a selection across rows replaced by lines", 2, 0, replace(100, 600, "Z\r\nZ"), 100, 600, "Z\r\nZ"},
        {"a row's whole text removed", 2, 0, deleteRowText, 0, -1, ""},
        {"text that overgrows its row", 1, 0, replace(100, 0, std::string(3000, 'y')), 100, 0,
         std::string(3000, 'y')},
        {"the line's break removed", 1, 0, replace(5000, 2, ""), 5000, 2, ""},
        {"lines pasted into a continuing row", 2, 5, paste, 5, 0, "p\r\nq\r\nr"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SjisTextEdit memo;
        memo.setText(text);
        const QTextBlock block = memo.document()->findBlockByNumber(row.row);
        ASSERT_EQ(memo.lineOfOffset(memo.offsetOfPosition(block.position())), 1);
        const int rowOffset = memo.offsetOfPosition(block.position());
        PlaceCaret(memo, row.caret < 0 ? block.position() - 1 : block.position() + row.caret);
        const int removed = row.removed < 0 ? block.length() - 1 : row.removed;
        row.edit(memo, rowOffset);
        std::string expected = text;
        expected.replace(size_t(rowOffset + row.at), size_t(removed), row.inserted);
        EXPECT_EQ(memo.text(), expected);
        ExpectIndexMatchesText(memo);
        ExpectShortRows(memo);
        memo.undo();
        EXPECT_EQ(memo.text(), text);
        ExpectIndexMatchesText(memo);
        memo.redo();
        EXPECT_EQ(memo.text(), expected);
        ExpectIndexMatchesText(memo);
        // Typing on keeps to the line it types in.
        memo.setSelStart(6 + 3000);
        QTest::keyClicks(&memo, "Q");
        expected.insert(size_t(memo.selStart() - 1), "Q");
        EXPECT_EQ(memo.text(), expected);
    }
}

// A deletion that brings a trail byte next to a lone lead at the end of a row joins
// the two into one character, though they stood in two rows.
TEST(SjisTextEditTest, ALoneLeadAtTheEndOfARowJoinsTheTrailByteOfTheNext) {
    // 1022 letters, the lone lead 0x83, "0", "A": with rows of a power of two in
    // length, a joint falls after the lead, so it moves to after the "0".
    const std::string line = Letters(1022) + "\x83" "0" "A" + Letters(2000);
    SjisTextEdit memo;
    memo.setText(line);
    QTextBlock joint = memo.document()->begin();
    while (joint.isValid() && memo.offsetOfPosition(joint.position()) < 1024) joint = joint.next();
    ASSERT_EQ(memo.offsetOfPosition(joint.position()), 1024);  // "A" begins a row
    PlaceCaret(memo, joint.position());
    QTest::keyClick(&memo, Qt::Key_Backspace);  // takes the "0"
    std::string expected = line;
    expected.erase(1023, 1);
    EXPECT_EQ(memo.text(), expected);
    EXPECT_TRUE(memo.toPlainText().contains(QChar(0x30A2)));  // 0x83 0x41 is katakana a
    ExpectIndexMatchesText(memo);
    memo.undo();
    EXPECT_EQ(memo.text(), line);
    EXPECT_FALSE(memo.toPlainText().contains(QChar(0x30A2)));
}

TEST(SjisTextEditTest, FirstVisibleLineCountsALongLineOnce) {
    std::string text = "x\r\n" + Letters(10000) + "\r\n";
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\r\n";
    for (const auto wrap : {QPlainTextEdit::NoWrap, QPlainTextEdit::WidgetWidth}) {
        SCOPED_TRACE(wrap);
        SjisTextEdit memo;
        memo.setLineWrapMode(wrap);
        memo.resize(300, 200);
        memo.show();
        memo.setText(text);
        QApplication::processEvents();
        memo.setFirstVisibleLine(50);
        QApplication::processEvents();
        EXPECT_EQ(memo.firstVisibleLine(), 50);
        EXPECT_EQ(memo.cursorForPosition(QPoint(2, 2)).block().text(), QStringLiteral("line 48"));
        memo.setFirstVisibleLine(1);
        EXPECT_EQ(memo.firstVisibleLine(), 1);
    }
}

// A document shown again is as the control would show it now: a font or wrapping
// chosen while it was away reaches it, its rows and their marks come with it, and
// one destroyed while shown leaves the control's own text in its place.
TEST(SjisTextEditTest, ShownDocumentsFollowTheControlAndKeepTheirRows) {
    SjisTextEdit memo;
    memo.resize(400, 200);
    memo.show();
    std::shared_ptr<SjisDocument> longer = memo.newDocument();
    std::shared_ptr<SjisDocument> shorter = memo.newDocument();
    memo.showDocument(*longer);
    const std::string line = std::string(3000, 'a') + "\x82\xa0";
    memo.setText(line + "\r\nb");
    const int rows = memo.document()->blockCount();
    memo.showDocument(*shorter);
    memo.setText("c");
    QFont bigger = memo.font();
    bigger.setPointSize(bigger.pointSize() + 3);
    memo.setFont(bigger);
    memo.setLineWrapMode(QPlainTextEdit::NoWrap);
    memo.showDocument(*longer);
    EXPECT_EQ(memo.document()->defaultFont(), bigger);
    EXPECT_EQ(memo.document()->defaultTextOption().wrapMode(), QTextOption::NoWrap);
    EXPECT_EQ(memo.document()->blockCount(), rows);
    EXPECT_EQ(memo.lineCount(), 2);
    EXPECT_EQ(memo.lineStart(1), 3004);
    EXPECT_EQ(memo.line(0), line);
    EXPECT_EQ(memo.find("\x82\xa0", 0, true), 3000);
    longer.reset();
    EXPECT_EQ(memo.text(), "");
    memo.showDocument(*shorter);
    EXPECT_EQ(memo.text(), "c");
}
