#include "Prompts.h"

#include <stdexcept>

#include <gtest/gtest.h>

using namespace platform;

TEST(Guard, AnExceptionBecomesAMessageAndTheHandlerStops) {
    ScriptedPrompts prompts;
    int state = 1;
    bool ok = Guard(prompts, [&] {
        throw std::runtime_error("cannot write x.bas: No space left on device");
        state = 2;
    }, "failed");
    EXPECT_FALSE(ok);
    EXPECT_EQ(state, 1);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "cannot write x.bas: No space left on device");
    EXPECT_EQ(prompts.shown[0].caption, "failed");
    EXPECT_EQ(prompts.shown[0].style.icon, Icon::Stop);
    EXPECT_TRUE(Guard(prompts, [] {}));
}

TEST(ScriptedPrompts, AnswersFromItsQueues) {
    ScriptedPrompts prompts;
    prompts.answers = {Answer::No};
    prompts.values = {std::string("42")};
    EXPECT_EQ(prompts.message("Save?", "q", Buttons::YesNoCancel), Answer::No);
    EXPECT_EQ(prompts.message("Save?", "q", Buttons::YesNoCancel), Answer::Yes);
    EXPECT_EQ(prompts.input("Goto", "line", ""), "42");
    EXPECT_EQ(prompts.openFile("Open", "/", "*"), std::nullopt);
}

TEST(ScriptedPrompts, AnEmptyQueueAnswersTheDefaultButton) {
    ScriptedPrompts prompts;
    EXPECT_EQ(prompts.message("Save anyway?", "q", Buttons::YesNo, {Icon::Warning, Answer::No}), Answer::No);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].style.icon, Icon::Warning);
}

TEST(WithDefaultExtension, AddsTheExtensionOnlyToANameWithout) {
    struct Case {
        const char* typed;
        const char* ext;
        const char* expected;
    } cases[] = {
        {"/w/foo", "bas", "/w/foo.bas"},
        {"/w/foo.bas", "bas", "/w/foo.bas"},
        {"/w/pic.png", "bmp", "/w/pic.png"},  // the caller decides about other extensions
        {"/w.d/foo", "bas", "/w.d/foo.bas"},  // a dot in a folder is no extension
        {"/w/.profile", "bas", "/w/.profile.bas"},
        {"/w/foo", "", "/w/foo"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithDefaultExtension(c.typed, c.ext), c.expected) << c.typed;
}

TEST(ScriptedPrompts, ASaveDialogValueGetsTheDefaultExtension) {
    ScriptedPrompts prompts;
    prompts.values = {std::string("/w/foo"), std::string("/w/bar.txt")};
    EXPECT_EQ(prompts.saveFile("Save as", "/w", "*", "bas"), "/w/foo.bas");
    EXPECT_EQ(prompts.saveFile("Save as", "/w", "*", "bas"), "/w/bar.txt");
}

TEST(ScriptedPrompts, TheSeriesQuestionTheColourAndTheFontAnswerFromTheirQueues) {
    ScriptedPrompts prompts;
    prompts.answers = {Answer::All};
    prompts.colors = {0xFF8000u};
    prompts.fonts = {FontChoice{"IPAGothic", 14}};
    EXPECT_EQ(prompts.message("", "Replace", Buttons::YesNoCancelAll), Answer::All);
    EXPECT_EQ(prompts.message("", "Replace", Buttons::YesNoCancelAll), Answer::Yes);
    EXPECT_EQ(prompts.chooseColor("Color", 0), 0xFF8000u);
    EXPECT_EQ(prompts.chooseColor("Color", 0), std::nullopt);
    EXPECT_EQ(prompts.chooseFont("Font", {}), (FontChoice{"IPAGothic", 14}));
    EXPECT_EQ(prompts.chooseFont("Font", {}), std::nullopt);
    ASSERT_EQ(prompts.shown.size(), 6u);
    EXPECT_EQ(prompts.shown[0].buttons, Buttons::YesNoCancelAll);
    EXPECT_EQ(prompts.shown[2].kind, "color");
    EXPECT_EQ(prompts.shown[5].kind, "font");
}
