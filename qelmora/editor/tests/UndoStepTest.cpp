#include "UndoStep.h"

#include "SjisTextEdit.h"

#include <gtest/gtest.h>

using namespace qelmora;

TEST(UndoStepTest, EditsOfOneStepUndoTogetherAndLeaveEarlierStepsAlone) {
    SjisTextEdit memo;
    memo.setText("one two three");
    memo.setSelStart(0);
    memo.setSelText(">");  // an earlier step of its own
    {
        UndoStep step(memo);
        memo.setSelStart(1);
        step.replaceSelection("");  // changes nothing: the step has not begun
        memo.setSelStart(1);
        memo.setSelLength(3);
        step.replaceSelection("\x82\xa0");  // hiragana a
        memo.setSelStart(memo.totalBytes());
        step.replaceSelection("!");
        ASSERT_EQ(memo.text(), ">\x82\xa0 two three!");
        EXPECT_EQ(memo.lineStart(0), 0);
        EXPECT_EQ(memo.totalBytes(), 14);  // offsets are right between the edits
    }
    memo.undo();
    EXPECT_EQ(memo.text(), ">one two three");
    memo.undo();
    EXPECT_EQ(memo.text(), "one two three");
}
