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
