#include "EditCommands.h"

#include "EditingFixture.h"
#include "SjisLossless.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

using namespace qelmora;

namespace {

struct Edit : EditingFixture {
    EditCommands commands{host};

    void setText(const std::string& text, int selStart = 0, int selLength = 0) {
        memo->setText(text);
        memo->setSelStart(selStart);
        memo->setSelLength(selLength);
    }
    std::string clipboardBytes() const {
        return encoding::Utf16ToSjisLossless(QApplication::clipboard()->text().toStdU16String());
    }
};

}  // namespace

TEST(EditCommandsTest, CalcReplacesTheSelectedNumberAndKeepsTheExpression) {
    struct Row {
        const char* name;
        std::string text;
        int start, length;
        std::optional<std::string> typed;
        std::string expected;
        bool asked;
        std::string stored;  // strKeisan afterwards
    };
    const Row rows[] = {
        {"times two", "a=12:", 2, 2, "*2", "a=24:", true, "*2"},
        {"division truncates", "7", 0, 1, "/5", "1", true, "/5"},
        {"toward zero", "-7", 0, 2, "/2", "-3", true, "/2"},
        {"wraps around", "2147483647", 0, 10, "*2", "-2", true, "*2"},
        {"no operator: stored, text kept", "7", 0, 1, "x5", "7", true, "x5"},
        {"not a number selected: nothing", "12abc", 0, 5, "*2", "12abc", false, "*2"},
        {"nothing selected: nothing", "12", 0, 0, "*2", "12", false, "*2"},
        {"Cancel", "12", 0, 2, std::nullopt, "12", true, "*2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Edit e;
        e.setText(row.text, row.start, row.length);
        e.prompts.values = {row.typed};
        e.commands.mnKeisanClick();
        EXPECT_EQ(e.memo->text(), row.expected);
        EXPECT_EQ(e.settings.value("strKeisan"), row.stored);
        ASSERT_EQ(e.prompts.shown.size(), row.asked ? 1u : 0u);
        if (row.asked) {
            EXPECT_EQ(e.prompts.shown[0].caption, "Calc");
            EXPECT_EQ(e.prompts.shown[0].text, row.text.substr(size_t(row.start), size_t(row.length)));
            EXPECT_EQ(e.prompts.shown[0].initial, "*2");
        }
    }
}

TEST(EditCommandsTest, CalcRefusesWithoutChangingTextOrExpression) {
    for (const char* typed : {"/0", "*abc", "*"}) {
        SCOPED_TRACE(typed);
        Edit e;
        e.setText("12", 0, 2);
        e.prompts.values = {std::string(typed)};
        EXPECT_FALSE(platform::Guard(e.prompts, [&] { e.commands.mnKeisanClick(); }));
        EXPECT_EQ(e.memo->text(), "12");
        EXPECT_EQ(e.memo->selText(), "12");
        EXPECT_EQ(e.settings.value("strKeisan"), "*2");
    }
    Edit e;
    e.setText("-2147483648", 0, 11);
    e.prompts.values = {std::string("/-1")};
    EXPECT_THROW(e.commands.mnKeisanClick(), std::runtime_error);
    EXPECT_EQ(e.memo->text(), "-2147483648");
}

TEST(EditCommandsTest, RectangleCopyTakesWholeCharactersByColumn) {
    Edit e;
    // あいう / aあいb: the anchor stands before い (column 2), the caret before b
    // (column 5); あ of the second line starts before column 2 and stays out.
    const std::string line1 = Sjis("あいう"), line2 = "a" + Sjis("あい") + "b";
    e.setText("x\r\n" + line1 + "\r\n" + line2);
    e.memo->setSelStart(3 + 2);
    e.commands.mnKukeiCopyClick();
    EXPECT_TRUE(e.commands.RectAnchorSet());
    EXPECT_EQ(e.position, "[2,3]");
    e.memo->setSelStart(3 + 6 + 2 + 5);
    e.commands.mnKukeiCopyClick();
    EXPECT_FALSE(e.commands.RectAnchorSet());
    EXPECT_EQ(e.position, "3:6");
    EXPECT_EQ(e.clipboardBytes(), Sjis("いう") + "\n" + Sjis("い"));  // the clipboard takes LF
}

TEST(EditCommandsTest, RectangleCopyCutsShortLinesAndGivesNothingUpward) {
    Edit e;
    e.setText("x\r\nabcdefgh\r\nab\r\n0123456789");
    e.memo->setSelStart(3 + 2);  // 2:3
    e.commands.mnKukeiCopyClick();
    e.memo->setSelStart(3 + 10 + 4 + 5);  // 4:6
    e.commands.mnKukeiCopyClick();
    EXPECT_EQ(e.clipboardBytes(), "cde\n\n234");
    e.memo->setSelStart(3 + 10 + 2);  // anchor 3:3
    e.commands.mnKukeiCopyClick();
    e.memo->setSelStart(3);  // 2:1, above it
    e.commands.mnKukeiCopyClick();
    EXPECT_EQ(e.clipboardBytes(), "");
}

TEST(EditCommandsTest, FindCloseSelectsThePartnerOrSaysNotFound) {
    struct Row {
        const char* name;
        std::string text;
        int caret;
        int selStart, selLength;
        std::vector<std::string> messages;
    };
    const std::string bo = Sjis("ボ");
    const Row rows[] = {
        {"backward", "f(a(b)c)", 7, 1, 1, {}},
        {"forward", "f(a(b)c)", 1, 7, 1, {}},
        {"the brace inside ボ is skipped", "{" + bo + "}", 0, 3, 1, {}},
        {"no partner", "(ab", 0, 0, 0, {"Close: not found"}},
        {"no bracket: nothing", "ab", 1, 1, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Edit e;
        e.setText(row.text, row.caret);
        e.commands.mnTojikigoClick();
        EXPECT_EQ(e.memo->selStart(), row.selStart);
        EXPECT_EQ(e.memo->selLength(), row.selLength);
        EXPECT_EQ(e.messages(), row.messages);
    }
}

TEST(EditCommandsTest, CopyYAndCopyYzOnShortAndLongLines) {
    const std::string loop = "For x=0 To 7:PSET(x,0):Next";
    const std::string loopY = "For y=0 To 7:PSET(y,0):Next", loopZ = "For z=0 To 7:PSET(z,0):Next";
    struct Row {
        const char* name;
        std::string text;
        int caret;
        bool withZ;
        std::string expected;
        int caretAfter;
    };
    const Row rows[] = {
        {"short, y", "X=X+1:", 6, false, "X=X+1:Y=Y+1", 11},
        {"short, yz", "X=X+1:", 6, true, "X=X+1:Y=Y+1:Z=Z+1", 17},
        {"short with blanks, y", "  X=X+1:", 8, false, "  X=X+1:Y=Y+1", 13},
        {"long, y", "a\r\n" + loop + "\r\nb", 5, false, "a\r\n" + loop + "\r\n" + loopY + "\r\nb", 3 + 27 + 2 + 27},
        {"long, yz", "a\r\n" + loop + "\r\nb", 5, true,
         "a\r\n" + loop + "\r\n" + loopY + "\r\n" + loopZ + "\r\nb", 3 + 27 + 2 + 27},
        {"NEXT stays in capitals", "FOR X=0 TO 7:PSET(X,0):NEXT", 0, false,
         "FOR X=0 TO 7:PSET(X,0):NEXT\r\nFOR Y=0 TO 7:PSET(Y,0):NEXT", 29 + 27},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Edit e;
        e.setText(row.text, row.caret);
        row.withZ ? e.commands.copyyz1Click() : e.commands.copyy1Click();
        EXPECT_EQ(e.memo->text(), row.expected);
        EXPECT_EQ(e.memo->selStart(), row.caretAfter);
        e.memo->undo();
        EXPECT_EQ(e.memo->text(), row.text);
    }
}

TEST(EditCommandsTest, ColorCodeFontAndBackground) {
    Edit e;
    e.setText("c=red", 2, 3);
    e.prompts.colors = {0xFF8000u, std::nullopt};
    e.commands.Color1Click();
    EXPECT_EQ(e.memo->text(), "c=#FF8000");
    e.commands.Color1Click();  // Cancel
    EXPECT_EQ(e.memo->text(), "c=#FF8000");

    int fontColor = 0xFFFFFF;
    e.prompts.fonts = {platform::FontChoice{"IPAGothic", 21}};
    e.prompts.colors = {0xFF0000u};
    e.commands.Font1Click(fontColor);
    EXPECT_EQ(e.memo->font().pointSize(), 21);
    EXPECT_EQ(e.memo->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(fontColor, 0x0000FF);  // the settings keep blue, green, red
    e.commands.Font1Click(fontColor);  // Cancel: nothing changes
    EXPECT_EQ(e.memo->font().pointSize(), 21);

    int color = 0;
    e.prompts.colors = {0x0000FFu};
    e.commands.Background1Click(color);
    EXPECT_EQ(e.memo->palette().color(QPalette::Base), QColor(0, 0, 255));
    EXPECT_EQ(color, 0xFF0000);
}
