#include "FindBar.h"
#include "TranslatorWindow.h"

#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace wendro;

namespace {

JobOutcome Outcome(std::string text, std::vector<std::string> messages, size_t caret = 0) {
    JobOutcome o;
    o.kind = JobOutcome::CompileFailed;
    o.text = std::move(text);
    o.messages = std::move(messages);
    o.caret = caret;
    return o;
}

}  // namespace

TEST(TranslatorWindow, CaretLabelCountsShiftJisBytes) {
    // Line 2 starts with two double-byte characters; the caret stands after them.
    const std::string text = "a\r\n\x83\x7D\x83\x7Bx\r\n";
    platform::ScriptedPrompts prompts;
    TranslatorWindow w(Flavor::DarkBasic, "/src/game.g", Outcome(text, {"not }"}, 7), &prompts);
    EXPECT_EQ(w.windowTitle(), "Wendro - /src/game.g");
    EXPECT_EQ(w.caretLabel(), "2:5");
    EXPECT_EQ(w.generatedText()->toPlainText(), QString::fromUtf8("a\nマボx\n"));
}

TEST(TranslatorWindow, JumpMarksReportedLinesAndCyclesThroughMessages) {
    platform::ScriptedPrompts prompts;
    TranslatorWindow w(Flavor::Agk, "", Outcome("one\r\ntwo\r\nthree\r\n", {"main.agc:2: error: x", "note"}), &prompts);
    w.jumpToNextError();
    EXPECT_EQ(w.generatedText()->toPlainText(), "one\n<*>two\nthree\n");
    EXPECT_EQ(w.caretLabel(), "2:1");
    w.jumpToNextError();  // "note" only moves on
    w.jumpToNextError();  // back to the first line: a second marker
    EXPECT_EQ(w.generatedText()->toPlainText(), "one\n<*><*>two\nthree\n");

    QTest::keyClick(w.generatedText(), Qt::Key_J, Qt::AltModifier);  // "note" again
    QTest::keyClick(w.generatedText(), Qt::Key_J, Qt::AltModifier);
    EXPECT_EQ(w.generatedText()->toPlainText(), "one\n<*><*><*>two\nthree\n");
}

TEST(TranslatorWindow, JumpReadsLineNumbersOfAnySize) {
    struct Row {
        const char* message;
        const char* marked;
    };
    const Row rows[] = {
        {"main.agc:2: error: x", "one\n<*>two\nthree\n"},
        {"main.agc:0: error: x", "<*>one\ntwo\nthree\n"},
        {"main.agc:2147483647: error: x", "one\ntwo\nthree\n<*>"},
        {"main.agc:2147483648: error: x", "one\ntwo\nthree\n<*>"},
        {"main.agc:99999999999999999999999: error: x", "one\ntwo\nthree\n<*>"},
        {"main.agc:00000000000000000000003: error: x", "one\ntwo\n<*>three\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        platform::ScriptedPrompts prompts;
        TranslatorWindow w(Flavor::Agk, "", Outcome("one\r\ntwo\r\nthree\r\n", {row.message}), &prompts);
        w.jumpToNextError();
        EXPECT_EQ(w.generatedText()->toPlainText(), row.marked);
    }
}

TEST(TranslatorWindow, MessagesAreUtf8Text) {
    platform::ScriptedPrompts prompts;
    TranslatorWindow w(Flavor::DarkBasic, "", Outcome("x", {"/home/u/ゲーム/定数.g"}), &prompts);
    EXPECT_EQ(w.messageArea()->toPlainText(), QString::fromUtf8("/home/u/ゲーム/定数.g"));
}

TEST(TranslatorWindow, FindGoesForwardWithoutWrapping) {
    platform::ScriptedPrompts prompts;
    TranslatorWindow w(Flavor::DarkBasic, "", Outcome("Print a\r\nprint b\r\n", {}), &prompts);
    w.findBar()->setText("PRINT");
    EXPECT_TRUE(w.findNext());
    EXPECT_EQ(w.generatedText()->textCursor().position(), 5);
    QTest::keyClick(w.generatedText(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(w.generatedText()->textCursor().position(), 13);
    EXPECT_FALSE(w.findNext());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "なし");
    EXPECT_EQ(prompts.shown[0].caption, "検索");
}

TEST(TranslatorWindow, EscapeCloses) {
    platform::ScriptedPrompts prompts;
    TranslatorWindow w(Flavor::DarkBasic, "", Outcome("x", {}), &prompts);
    w.show();
    QTest::keyClick(w.messageArea(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}
