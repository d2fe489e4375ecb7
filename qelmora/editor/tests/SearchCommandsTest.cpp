/*
 * Drives find, replace, the brace notation and Goto through the dialogs and menu handlers a user
 * would reach, and checks the text, the caret, the undo steps and what the user is told. A test
 * fills the memo, queues the answers or typed values that the prompts will return, triggers a
 * command, and then reads memo, status and recorded prompts. Answers have to be queued before the
 * command, since the questions are asked while it runs. Memo text is Shift_JIS and positions are
 * byte offsets, so a kanji counts as two, while the dialogs' edits take Unicode.
 */
#include "SearchCommands.h"

#include "EditingFixture.h"
#include "FindReplaceDialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace qelmora;
using platform::Answer;

namespace {

// One set of search commands on the fixture's host, so the commands act on the same memo, prompts
// and status that the tests read. Loops build a new one for each row, because the caret, the
// recorded prompts, the dialog texts and the undo history would otherwise carry over.
struct Search : EditingFixture {
    SearchCommands commands{host};

    // The caret is set after the text because it is an offset into the new text. It matters to the
    // searches, which run forward from it.
    void setText(const std::string& text, int caret = 0) {
        memo->setText(text);
        memo->setSelStart(caret);
    }
    // Fills both edits and clicks the dialog's own button, so the dialog's check of the texts runs
    // as it would for a user. The click returns once the run is over, which is why the answers
    // must already be queued.
    void replaceAll(const QString& find, const QString& replacement) {
        commands.replaceDialog()->findEdit()->setText(find);
        commands.replaceDialog()->replaceEdit()->setText(replacement);
        commands.replaceDialog()->findChild<QPushButton*>("btnReplaceAll")->click();
    }
    // Counts the replace questions by their button set, which tells them apart from plain
    // messages. The recorded prompts hold both kinds, so a test that wants the messages alone
    // subtracts this count.
    int questions() const {
        int n = 0;
        for (const auto& s : prompts.shown) n += s.buttons == platform::Buttons::YesNoCancelAll;
        return n;
    }
};

}  // namespace

TEST(SearchCommandsTest, FindStartsAtTheCaretAndMovesOnBehindAMatch) {
    Search s;
    s.setText("abcabc", 1);
    // From caret 1 the match at 0 is already behind, so the hit is the one at 3. The next search
    // starts at 3 + 3 = 6, the end of the text: it fails, does not wrap round to 0, and leaves the
    // caret at 6 with nothing selected.
    EXPECT_TRUE(s.commands.FindForward("abc", true));
    EXPECT_EQ(s.memo->selStart(), 3);
    EXPECT_EQ(s.memo->selLength(), 3);
    EXPECT_FALSE(s.commands.FindForward("abc", true));
    EXPECT_EQ(s.memo->selStart(), 6);
    EXPECT_EQ(s.memo->selLength(), 0);
}

TEST(SearchCommandsTest, FindNextSearchesTheDialogsTextAndSaysWhenNothingIsFound) {
    Search s;
    const std::string hyo = Sjis("表");
    // The bytes are 表 at 0 and 1, x at 2, the backslash at 3 and 表 again at 4 and 5. The trail
    // byte of 表 equals a backslash, so a plain byte search would stop at 1 instead of 3.
    s.setText(hyo + "x\\" + hyo);
    s.commands.Findnext1Click();  // no text yet: the dialog opens
    EXPECT_TRUE(s.commands.findDialog()->isVisible());
    s.commands.findDialog()->findEdit()->setText(QStringLiteral("\\"));
    s.commands.findDialog()->findChild<QPushButton*>("btnFindNext")->click();
    EXPECT_FALSE(s.commands.findDialog()->isVisible());
    EXPECT_EQ(s.memo->selStart(), 3);  // the backslash, not the trail byte of 表
    s.commands.findDialog()->findEdit()->setText(QStringLiteral("表"));
    // With a find text present the command searches at once without opening the dialog. It goes on
    // behind the backslash, from 4, and finds the second 表 there; the search after that starts at
    // 6 and has nothing left.
    s.commands.Findnext1Click();
    EXPECT_EQ(s.memo->selStart(), 4);
    EXPECT_EQ(s.memo->selText(), hyo);
    s.commands.Findnext1Click();
    EXPECT_EQ(s.messages(), std::vector<std::string>{"find: not found"});
    EXPECT_EQ(s.memo->selStart(), 6);
    EXPECT_EQ(s.commands.findDialog()->findText(), hyo);  // kept for the next use
}

// An emoji would become "?" and find every PRINT shorthand, or write "?": refused, named.
TEST(SearchCommandsTest, TextsWithoutAShiftJisFormAreRefusedNamingTheCharacter) {
    Search s;
    s.setText("10 ? \"A\"\r\n20 ? \"B\"\r\n");
    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");
    const auto problem = [](FindReplaceDialog* d) { return d->findChild<QLabel*>("problem"); };

    s.commands.findDialog()->findEdit()->setText(emoji);
    s.commands.findDialog()->findChild<QPushButton*>("btnFindNext")->click();
    EXPECT_EQ(s.memo->selLength(), 0);
    EXPECT_TRUE(s.messages().empty());
    // isVisibleTo asks about the label relative to its dialog, so the check holds whether or not
    // the dialog itself is on the screen.
    EXPECT_TRUE(problem(s.commands.findDialog())->isVisibleTo(s.commands.findDialog()));
    EXPECT_EQ(problem(s.commands.findDialog())->text().toStdString(),
              "Find what: the character \"\xf0\x9f\x98\x80\" (U+1F600) has no Shift_JIS form, so the text "
              "cannot be used.");
    s.commands.Findnext1Click();  // F3 does not search either: the dialog shows why
    EXPECT_EQ(s.memo->selLength(), 0);
    EXPECT_TRUE(s.commands.findDialog()->isVisible());
    // The edit alone takes the refusal away; no button has to be clicked first.
    s.commands.findDialog()->findEdit()->setText("B");
    EXPECT_FALSE(problem(s.commands.findDialog())->isVisibleTo(s.commands.findDialog()));

    // The find text is valid and occurs twice, so it is the replacement that stops the run. The
    // check comes before the first question, and the text stays as it was.
    s.replaceAll("?", QStringLiteral("PRINT") + emoji);
    EXPECT_EQ(s.memo->text(), "10 ? \"A\"\r\n20 ? \"B\"\r\n");
    EXPECT_EQ(s.questions(), 0);
    EXPECT_NE(problem(s.commands.replaceDialog())->text().toStdString().find("Replace with: the character"),
              std::string::npos);
}

TEST(SearchCommandsTest, ReplaceAllFollowsTheAnswers) {
    // The messages are those expected besides the questions, and the status is empty unless a row
    // sets it.
    struct Row {
        const char* name;
        std::string text;
        const char* find;
        const char* replacement;
        std::vector<Answer> answers;
        std::string expected;
        int questions;
        std::vector<std::string> messages;
        const char* status = "";
    };
    // The count covers what was replaced from the answer All onwards: in "a.a.a.a.a" two matches
    // are refused and the three at 4, 6 and 8 are counted. A run answered with Yes alone reports
    // no count, and Cancel keeps the replacements made before it. "aaa" with "aa" for "a" must
    // give six letters; searching the inserted text again would find new matches without end.
    const Row rows[] = {
        {"All at once; the inserted text is not searched again", "aaa", "a", "aa", {Answer::All}, "aaaaaa", 1,
         {"Replace: 3 words replased"}},
        {"No, No, All", "a.a.a.a.a", "a", "b", {Answer::No, Answer::No, Answer::All}, "a.a.b.b.b", 3,
         {"Replace: 3 words replased"}},
        {"Cancel first", "a.a.a", "a", "b", {Answer::Cancel}, "a.a.a", 1, {}},
        {"Yes each time: no count", "a.a", "a", "b", {Answer::Yes, Answer::Yes}, "b.b", 2, {}},
        {"Yes, then Cancel", "a.a.a", "a", "b", {Answer::Yes, Answer::Cancel}, "b.a.a", 2, {}},
        {"no match: said in the status bar", "xyz", "a", "b", {}, "xyz", 0, {}, "\"a\" not found"},
        {"no match after No: nothing more said", "a.x", "a", "b", {Answer::No}, "a.x", 1, {}},
        {"letter case ignored", "A.a", "a", "b", {Answer::All}, "b.b", 1, {"Replace: 2 words replased"}},
        {"longer and shorter replacements", "Ab.x.aB.ab", "ab", "XYZ", {Answer::No, Answer::All}, "Ab.x.XYZ.XYZ", 2,
         {"Replace: 2 words replased"}},
        {"whole characters only", Sjis("ボ") + "{", "{", "(", {Answer::All}, Sjis("ボ") + "(", 1,
         {"Replace: 1 words replased"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Search s;
        s.setText(row.text);
        s.prompts.answers.assign(row.answers.begin(), row.answers.end());
        s.replaceAll(QString::fromUtf8(row.find), QString::fromUtf8(row.replacement));
        EXPECT_EQ(s.memo->text(), row.expected);
        EXPECT_EQ(s.questions(), row.questions);
        // messages() lists the questions too, so they are taken off before comparing. The report,
        // where there is one, comes after them and is therefore the last entry.
        EXPECT_EQ(s.messages().size() - size_t(s.questions()), row.messages.size());
        if (!row.messages.empty()) {
            EXPECT_EQ(s.messages().back(), row.messages.back());
        }
        EXPECT_EQ(s.status.toStdString(), row.status);
        EXPECT_FALSE(s.commands.replaceDialog()->isVisible());
    }
}

TEST(SearchCommandsTest, TheReplaceDialogsFindNextSaysWhenNothingIsFound) {
    Search s;
    s.setText("ab.ab");
    s.commands.replaceDialog()->findEdit()->setText(QStringLiteral("ab"));
    QPushButton* next = s.commands.replaceDialog()->findChild<QPushButton*>("btnFindNext");
    // The caret starts at 0, so the first click selects the match there and the second goes on
    // from 2 to the one at 3. The third finds nothing and says so in the status bar, where the
    // find dialog's search shows a message box.
    next->click();
    EXPECT_EQ(s.memo->selStart(), 0);
    next->click();
    EXPECT_EQ(s.memo->selStart(), 3);
    EXPECT_EQ(s.status, "");
    next->click();
    EXPECT_EQ(s.status, "\"ab\" not found");
    EXPECT_TRUE(s.messages().empty());
}

TEST(SearchCommandsTest, ReplaceAllUndoesAsOneStep) {
    Search s;
    s.setText("a.a.a");
    // Offset 5 is the end of "a.a.a", so the edit is an undo step of its own. The first undo must
    // take back the three replacements together and leave the "!", and the second removes it.
    s.memo->setSelStart(5);
    s.memo->setSelText("!");  // the user's own edit before
    s.memo->setSelStart(0);
    s.replaceAll("a", "bb");
    ASSERT_EQ(s.memo->text(), "bb.bb.bb!");
    s.memo->undo();
    EXPECT_EQ(s.memo->text(), "a.a.a!");
    s.memo->undo();
    EXPECT_EQ(s.memo->text(), "a.a.a");
}

// Trail bytes that read as ASCII: ア ends in "A", 表 and ソ in "\\", ボ in "{". A match
// never starts inside a character, nor does letter case fold a trail byte.
TEST(SearchCommandsTest, ReplaceAllKeepsDoubleByteCharactersWholeAndUndoesInOneStep) {
    const std::string a = Sjis("ア"), hyo = Sjis("表"), bo = Sjis("ボ"), so = Sjis("ソ");
    // By bytes: ア 0, a 2, 表 3, backslash 5, ボ 6, brace 8, ソ 9, backslash 11, line break 12, 表 14,
    // backslash 16, A 17. The backslash's code occurs six times, but three of these are trail
    // bytes, hence a count of 3 in the first row.
    const std::string text = a + "a" + hyo + "\\" + bo + "{" + so + "\\\r\n" + hyo + "\\A";
    struct Row {
        const char* name;
        QString find;
        const char* replacement;
        std::vector<Answer> answers;
        std::string expected;
        std::string behindCaret;
        std::string count;
    };
    // The last row's find text is two backslashes. Bytes 4 and 5 hold that pair, but byte 4
    // belongs to 表, so nothing matches and no question comes.
    const Row rows[] = {
        {"backslashes, not trail bytes", QStringLiteral("\\"), "/", {Answer::All},
         a + "a" + hyo + "/" + bo + "{" + so + "/\r\n" + hyo + "/A", "A", "3"},
        {"letters, not the trail of ア", QStringLiteral("a"), "x", {Answer::All},
         a + "x" + hyo + "\\" + bo + "{" + so + "\\\r\n" + hyo + "\\x", "", "2"},
        {"a brace, not the trail of ボ", QStringLiteral("{"), "((", {Answer::All},
         a + "a" + hyo + "\\" + bo + "((" + so + "\\\r\n" + hyo + "\\A", so + "\\\r\n" + hyo + "\\A", "1"},
        {"No, then All", QStringLiteral("\\"), "/", {Answer::No, Answer::All},
         a + "a" + hyo + "\\" + bo + "{" + so + "/\r\n" + hyo + "/A", "A", "2"},
        {"a double-byte find text", QStringLiteral("表\\"), "[]", {Answer::All},
         a + "a[]" + bo + "{" + so + "\\\r\n[]A", "A", "2"},
        {"two backslashes only across a character", QStringLiteral("\\\\"), "/", {}, text, text, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Search s;
        s.setText(text);
        s.prompts.answers.assign(row.answers.begin(), row.answers.end());
        s.replaceAll(row.find, QString::fromUtf8(row.replacement));
        EXPECT_EQ(s.memo->text(), row.expected);
        // The caret ends right behind the last replacement. For the brace row the result has 19
        // bytes with 9 behind the caret, so it stands at 10, after the "((" at 8 and 9. Without a
        // match it stays at 0.
        EXPECT_EQ(s.memo->selStart(), int(row.expected.size() - row.behindCaret.size()));
        EXPECT_EQ(s.memo->selLength(), 0);
        if (!row.count.empty()) {
            EXPECT_EQ(s.messages().back(), "Replace: " + row.count + " words replased");
        }
        s.memo->undo();
        EXPECT_EQ(s.memo->text(), text);
        // One undo must use up the whole history, even when a No came before the All.
        EXPECT_FALSE(s.memo->document()->isUndoAvailable());
    }
}

TEST(SearchCommandsTest, ReplaceTakesTheSelectionAsItsFindTextAndReplacesThatMatch) {
    Search s;
    s.setText("x foo foo");
    // This selects the second foo. The command puts the caret back to the start of the selection,
    // so the search meets that match again; from the end of the selection it would miss it.
    s.memo->setSelStart(6);
    s.memo->setSelLength(3);
    s.commands.Replace1Click();
    EXPECT_EQ(s.shiftReleases, 1);
    EXPECT_TRUE(s.commands.replaceDialog()->isVisible());
    EXPECT_EQ(s.commands.replaceDialog()->findText(), "foo");
    EXPECT_EQ(s.memo->selStart(), 6);
    EXPECT_EQ(s.memo->selLength(), 0);
    s.commands.replaceDialog()->replaceEdit()->setText("bar");
    s.commands.replaceDialog()->findChild<QPushButton*>("btnReplace")->click();  // asks nothing
    EXPECT_EQ(s.memo->text(), "x foo bar");
    EXPECT_TRUE(s.prompts.shown.empty());
    EXPECT_TRUE(s.commands.replaceDialog()->isVisible());
}

// The refusal wraps over several rows in a narrow dialog: the dialog grows to show it.
TEST(SearchCommandsTest, TheFindDialogGrowsToShowItsRefusal) {
    Search s;
    for (FindReplaceDialog* dialog : {s.commands.findDialog(), s.commands.replaceDialog()}) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        // The label has a real height and place once the dialog is shown and its layout has run,
        // so events are processed after showing and again after the text that brings up the
        // refusal.
        dialog->showModeless();
        QCoreApplication::processEvents();
        dialog->findEdit()->setText(QString::fromUtf8("\xf0\x9f\x98\x80"));
        QCoreApplication::processEvents();
        const QLabel* problem = dialog->findChild<QLabel*>("problem");
        ASSERT_TRUE(problem->isVisible());
        EXPECT_GE(problem->height(), problem->heightForWidth(problem->width()));
        EXPECT_LE(problem->geometry().bottom(), dialog->contentsRect().bottom());
        dialog->close();
    }
}

// The question box sits over the middle of the window: the match it asks about is moved
// to the top of the text, and the question says what becomes what.
TEST(SearchCommandsTest, TheReplaceQuestionSaysWhatBecomesWhatWithTheMatchAboveIt) {
    Search s;
    std::string text;
    for (int i = 0; i < 400; ++i) text += i == 200 ? "a " + Sjis("表") + " b\r\n" : "line\r\n";
    s.setText(text);
    // The window is kept small so that 400 lines must scroll, and the scroll position means
    // something only after it is shown and laid out.
    s.window.resize(400, 300);
    s.memo->setGeometry(0, 0, 400, 300);
    s.window.show();
    QCoreApplication::processEvents();
    s.prompts.answers = {Answer::Cancel};
    s.replaceAll(QStringLiteral("表"), QStringLiteral("x"));
    ASSERT_EQ(s.questions(), 1);
    EXPECT_EQ(s.prompts.shown[0].text, "Replace \"表\" with \"x\"?");
    // One line of context above the match's line (line 200, counted from 0).
    EXPECT_EQ(s.memo->verticalScrollBar()->value(), 199);
}

// Ctrl+R takes 80 selected lines as the find text: the question quotes the first line
// only, cut at 60 characters, so that its four buttons stay on the screen.
TEST(SearchCommandsTest, TheReplaceQuestionQuotesTheStartOfLongTexts) {
    Search s;
    // Without its line break this line has 48 characters, under the limit of 60, so its ellipsis
    // stands for the lines left out. The replacement has 70, so its ellipsis marks a cut after 60.
    const std::string line = "10 PRINT \"" + Sjis("表示") + "\" : REM one line of a long selection\r\n";
    std::string lines;
    for (int i = 0; i < 80; ++i) lines += line;
    s.setText(lines);
    s.memo->selectAll();
    s.commands.Replace1Click();
    s.prompts.answers = {Answer::Cancel};
    s.commands.replaceDialog()->replaceEdit()->setText(QString(70, u'x'));
    s.commands.replaceDialog()->findChild<QPushButton*>("btnReplaceAll")->click();
    ASSERT_EQ(s.questions(), 1);
    EXPECT_EQ(s.prompts.shown[0].text, "Replace \"10 PRINT \"表示\" : REM one line of a long selection…\" with \"" +
                                           std::string(60, 'x') + "…\"?");
    EXPECT_EQ(s.memo->text(), lines);
}

TEST(SearchCommandsTest, TheNotationReplacesFromItsOwnPlace) {
    struct Row {
        const char* name;
        std::string text;
        int caret;
        std::vector<Answer> answers;
        std::string expected;
        int questions;
    };
    // The caret stands at the end of the notation, where typing leaves it: "x = {old}new" has 12
    // bytes. The braces and the replacement give way to the find text, which is the first match
    // asked about. Matches before that place are left alone, as the first a in "a {a}b a" shows.
    // With no closing brace the replacement is empty.
    const Row rows[] = {
        {"Yes at its place", "x = {old}new", 12, {Answer::Yes}, "x = new", 1},
        {"No leaves the find text", "x = {old}new", 12, {Answer::No}, "x = old", 1},
        {"All goes on below", "x = {a}b\r\na a", 8, {Answer::All}, "x = b\r\nb b", 1},
        {"text before the notation stays", "a {a}b a", 6, {Answer::All}, "a b b", 1},
        {"empty braces change nothing", "a {}b", 5, {}, "a {}b", 0},
        {"without a closing brace matches are deleted", "ab {a", 5, {Answer::All}, "ab ", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Search s;
        s.setText(row.text, row.caret);
        s.prompts.answers.assign(row.answers.begin(), row.answers.end());
        s.commands.btnReplaceClick();
        EXPECT_EQ(s.memo->text(), row.expected);
        EXPECT_EQ(s.questions(), row.questions);
        // Taking the notation out and replacing its matches form one undo step, so a single undo
        // brings the braces back, after a No as well.
        s.memo->undo();
        EXPECT_EQ(s.memo->text(), row.text);
    }
}

TEST(SearchCommandsTest, TheNotationsFirstQuestionConcernsItsPlace) {
    Search s;
    s.setText("x = {old}new", 12);
    s.prompts.answers = {Answer::Cancel};
    s.commands.btnReplaceClick();
    // The notation has already become its find text when the question appears, so Cancel leaves
    // "old" selected in its place and both texts in the dialog.
    EXPECT_EQ(s.memo->text(), "x = old");
    EXPECT_EQ(s.memo->selStart(), 4);
    EXPECT_EQ(s.memo->selText(), "old");
    EXPECT_EQ(s.commands.replaceDialog()->findText(), "old");
    EXPECT_EQ(s.commands.replaceDialog()->replaceText(), "new");
}

TEST(SearchCommandsTest, GotoPutsTheCaretAtALineStart) {
    struct Row {
        const char* typed;
        int caret;
    };
    // In "a\r\nb\r\nc" the lines start at 0, 3 and 6, and the caret begins at 7, the end. Numbers
    // below 1 go to the first line, and a leading plus sign is accepted.
    const Row rows[] = {{"2", 3}, {"3", 6}, {"1", 0}, {"0", 0}, {"-5", 0}, {"4", 7}, {"+2", 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        Search s;
        s.setText("a\r\nb\r\nc", 7);
        s.prompts.values = {std::string(row.typed)};
        s.commands.Goto1Click();
        EXPECT_EQ(s.memo->selStart(), row.caret);
        // Past the end the caret stays, and the status bar says why.
        EXPECT_EQ(s.status, std::string(row.typed) == "4" ? "Line 4 is past the last line, 3" : "");
        ASSERT_EQ(s.prompts.shown.size(), 1u);
        EXPECT_EQ(s.prompts.shown[0].caption, "Goto");
        EXPECT_EQ(s.prompts.shown[0].text, "Line number");
    }
    Search s;
    s.setText("a\r\nb", 1);
    // One value is queued, so the first call uses it up and throws on it, and the second gets no
    // value. The caret must still be at 1 after both.
    s.prompts.values = {std::string("two")};
    EXPECT_THROW(s.commands.Goto1Click(), std::runtime_error);
    s.commands.Goto1Click();  // Cancel
    EXPECT_EQ(s.memo->selStart(), 1);
}
