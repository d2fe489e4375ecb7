#include "SnippetCommands.h"

#include "EditingFixture.h"
#include "SjisLossless.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

using namespace qelmora;

namespace {

struct Snippets : EditingFixture {
    // Thursday 2026-03-05 14:07:09
    SnippetCommands commands{host, [] { return DateTimeParts{2026, 3, 5, 4, 14, 7, 9, 0}; }};

    void setText(const std::string& text, int selStart = 0, int selLength = 0) {
        memo->setText(text);
        memo->setSelStart(selStart);
        memo->setSelLength(selLength);
    }
    static void setClipboard(const std::string& utf8) { QApplication::clipboard()->setText(QString::fromStdString(utf8)); }
};

}  // namespace

TEST(SnippetCommandsTest, ExpansionTable) {
    struct Row {
        const char* name;
        std::string snippet;  // UTF-8, as stored
        std::string text;     // Shift_JIS
        int start, length;
        std::string clipboard;
        std::optional<std::string> typed;
        std::string formatDate;
        std::string expected;
        int prompts;
    };
    const Row rows[] = {
        {"ポ inside a snippet", "<ポ>\\n", "ab", 1, 0, "", "", "", "a<" + Sjis("ポ") + ">\r\nb", 0},
        {"selection holding %DATE% stays", "[%SELTEXT%]", "x%DATE%y", 1, 6, "", "", "", "x[%DATE%]y", 0},
        {"stored yy/mm/dd means the month", "%DATE% %TIME%", "", 0, 0, "", "", "yy/mm/dd", "26/03/05 14:07:09", 0},
        {"first-run date format", "%DATE%", "", 0, 0, "", "", "", "2026/03/05", 0},
        {"clipboard", "(%CLIP%)", "", 0, 0, "表", "", "", "(" + Sjis("表") + ")", 0},
        {"empty clipboard stays literal", "(%CLIP%)", "", 0, 0, "", "", "", "(%CLIP%)", 0},
        {"input", "v=%INPUT%;", "s", 0, 1, "", "ポ", "", "v=" + Sjis("ポ") + ";", 1},
        {"Cancel in the input inserts nothing", "v=%INPUT%;", "sel", 0, 3, "", std::nullopt, "", "sel", 1},
        {"vertical bar escape is no piece", "a\\vb", "", 0, 0, "", "", "", "a|b", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Snippets s;
        s.setText(row.text, row.start, row.length);
        s.setClipboard(row.clipboard);
        if (!row.formatDate.empty()) s.settings.setValue("FormatDate", row.formatDate);
        else s.settings.setValue("FormatDate", "");
        s.prompts.values = {row.typed};
        s.commands.InsertSnippetPiece(row.snippet);
        EXPECT_EQ(s.memo->text(), row.expected);
        ASSERT_EQ(s.prompts.shown.size(), size_t(row.prompts));
        if (row.prompts) {
            EXPECT_EQ(s.prompts.shown[0].caption, "入力");
        }
    }
}

TEST(SnippetCommandsTest, CyclingThroughPiecesUntilAltIsReleased) {
    Snippets s;
    s.setText("[]", 1);
    for (const char* shown : {"a", "b", "c", "a", "b"}) {
        s.commands.InsertSnippetPiece("a|b|c");
        EXPECT_EQ(s.memo->text(), std::string("[") + shown + "]");
        EXPECT_EQ(s.memo->selText(), shown);
    }
    s.commands.EndCycle();
    EXPECT_FALSE(s.commands.PieceCycling());
    EXPECT_EQ(s.memo->selLength(), 0);
    EXPECT_EQ(s.memo->selStart(), 2);
    // The next press starts with the first piece again.
    s.commands.InsertSnippetPiece("a|b|c");
    EXPECT_EQ(s.memo->text(), "[ba]");
}

TEST(SnippetCommandsTest, TwoPieceSnippetWithALineBreak) {
    Snippets s;
    s.setText("");
    s.commands.InsertSnippetPiece("if (|) {\\n}");
    EXPECT_EQ(s.memo->selText(), "if (");
    s.commands.InsertSnippetPiece("if (|) {\\n}");
    EXPECT_EQ(s.memo->text(), ") {\r\n}");
    EXPECT_EQ(s.memo->selText(), ") {\r\n}");
    s.commands.EndCycle();
    EXPECT_EQ(s.memo->selStart(), 6);
}

TEST(SnippetCommandsTest, SelectionOfTheFirstPressServesTheWholeCycle) {
    Snippets s;
    s.setText("word", 0, 4);
    s.commands.InsertSnippetPiece("<b>%SELTEXT%</b>|<i>%SELTEXT%</i>");
    s.commands.InsertSnippetPiece("<b>%SELTEXT%</b>|<i>%SELTEXT%</i>");
    EXPECT_EQ(s.memo->text(), "<i>word</i>");
}

TEST(SnippetCommandsTest, MenuTagsChooseTheKey) {
    Snippets s;
    s.settings.setValue("KeyAlt0", "zero");
    s.settings.setValue("KeyShiftAlt3", "shift3");
    s.setText("");
    s.commands.mnAltXClick(0);
    s.commands.mnAltXClick(13);
    s.commands.mnAltXClick(7);  // empty: nothing
    EXPECT_EQ(s.memo->text(), "zeroshift3");
}

TEST(SnippetCommandsTest, FillPlaceholder) {
    const struct {
        const char* name;
        std::string text;
        int start, length;
        std::string clipboard;
        bool asList;
        std::string expected;
    } rows[] = {
        {"clipboard trimmed", "f(%%, %%)", 0, 0, " 42 \n", false, "f(42, %%)"},
        {"second mark from the caret", "f(%%, %%)", 3, 0, "7", false, "f(%%, 7)"},
        {"selection", "ab %%", 0, 2, "x", false, "ab ab"},
        {"no mark", "f(%)", 0, 0, "1", false, "f(%)"},
        {"empty clipboard", "f(%%)", 0, 0, "  ", false, "f(%%)"},
        {"list", "in (%%)", 0, 0, "red\n'blue'\ngreen\n", true, "in ('red','blue''green')"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Snippets s;
        s.setText(row.text, row.start, row.length);
        s.setClipboard(row.clipboard);
        s.commands.FillPlaceholder(row.asList);
        EXPECT_EQ(s.memo->text(), row.expected);
    }
}

TEST(SnippetCommandsTest, CounterFromTheClipboardFormat) {
    Snippets s;
    s.setText("");
    s.prompts.values = {"5"};
    s.commands.mnRenbanClick();
    s.setClipboard("id%03d\\n");
    for (int k = 0; k < 3; ++k) s.commands.InsertCounter();
    EXPECT_EQ(s.memo->text(), "id005\r\nid006\r\nid007\r\n");
    s.prompts.values = {std::nullopt};
    s.commands.mnRenbanClick();
    EXPECT_EQ(s.prompts.shown.back().caption, "Number setup");
    EXPECT_EQ(s.prompts.shown.back().text, "%d in clipboard(ALT+L)");
    EXPECT_EQ(s.prompts.shown.back().initial, "8");
    EXPECT_EQ(s.commands.NumberCounter(), 8);
}

TEST(SnippetCommandsTest, RefusedCounterFormatsAndNumbersChangeNothing) {
    Snippets s;
    s.setText("keep", 0, 4);
    for (const char* format : {"%s", "%n", "%p", "%f", "%d%d%d%d%d%d%d%d%d%d%d", "%2000d"}) {
        SCOPED_TRACE(format);
        s.setClipboard(format);
        EXPECT_FALSE(platform::Guard(s.prompts, [&] { s.commands.InsertCounter(); }));
        EXPECT_EQ(s.memo->text(), "keep");
        EXPECT_EQ(s.commands.NumberCounter(), 0);
    }
    s.prompts.values = {"12x"};
    EXPECT_FALSE(platform::Guard(s.prompts, [&] { s.commands.mnRenbanClick(); }));
    EXPECT_EQ(s.commands.NumberCounter(), 0);
    // An empty clipboard removes the selection and still counts.
    s.setClipboard("");
    s.commands.InsertCounter();
    EXPECT_EQ(s.memo->text(), "");
    EXPECT_EQ(s.commands.NumberCounter(), 1);
}
