/*
 * Drives a PixelEditor as its window would, with mouse positions in view pixels, scroll buttons
 * and timer events, and checks the image, scroll offsets, caption, modified mark and change
 * reports. Tests build their own editors, so no state passes between them; the table tests build
 * one for each row. Several rely on a fresh editor holding a black picture and drawing in white
 * with the Pen. A mouse press takes the undo point and later moves add to the same step. Timer
 * events happen only when a test calls timerFired.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PixelEditor.h"

using pixel::Color;
using pixel::Image;
using quelpix::MouseButtons;
using quelpix::PixelEditor;
using quelpix::Tool;

namespace {

constexpr int D = 10;  // dot size of these tests
// The three flags are left button, right button and Alt, in that order.
constexpr MouseButtons Left{true, false, false};
constexpr MouseButtons Right{false, true, false};
constexpr MouseButtons AltLeft{true, false, true};
constexpr Color Red{255, 0, 0};

// A picture of w x h pixels behind an edit view of w2 x h2 cells. The furthest scroll on an axis
// is picture size less view size, so the defaults allow 8 - 4 = 4.
quelpix::ViewSettings View(int w = 8, int h = 8, int w2 = 4, int h2 = 4) {
    quelpix::ViewSettings v;
    v.width = w, v.height = h, v.width2 = w2, v.height2 = h2, v.dotSize = D;
    return v;
}

// Centre of edit-view cell (c, r).
int At(int cell) { return cell * D + D / 2; }

}  // namespace

// One undo removes both red pixels because the undo point is taken at the press, not at each move.
TEST(PixelEditorTest, PenStrokeIsOneUndoStep) {
    PixelEditor ed(View());
    ed.setCurColor(Red);
    ed.mouseDown(At(0), At(0), Left);
    ed.mouseMove(At(1), At(0), Left);
    ed.mouseMove(At(2), At(0), MouseButtons{});  // no button: nothing
    EXPECT_TRUE(ed.modified());
    EXPECT_EQ(ed.image().pixel(0, 0), Red);
    EXPECT_EQ(ed.image().pixel(1, 0), Red);
    EXPECT_EQ(ed.image().pixel(2, 0), pixel::Black);
    ed.undo();
    EXPECT_EQ(ed.image(), Image(8, 8));
    EXPECT_TRUE(ed.modified());  // Undo leaves the mark
}

TEST(PixelEditorTest, RightButtonStrokePaintsBlackEvenWhenDraggedWithTheLeft) {
    PixelEditor ed(View());
    ed.shiftUp();  // anything, then fill white to see black
    ed.clear();
    ed.setCurColor(pixel::White);
    ed.selectTool(Tool::Paint);
    // Paint floods the cleared picture, turning all 64 black pixels white, and hands back to the
    // Pen, so the right press below draws a single pixel.
    ed.mouseDown(At(0), At(0), Left);
    ed.mouseDown(At(1), At(1), Right);
    // The colour is settled at the press. If the move chose it again from its own buttons, (2, 1)
    // would be painted white, the current colour.
    ed.mouseMove(At(2), At(1), Left);
    EXPECT_EQ(ed.image().pixel(1, 1), pixel::Black);
    EXPECT_EQ(ed.image().pixel(2, 1), pixel::Black);
    EXPECT_EQ(ed.image().pixel(3, 1), pixel::White);
}

TEST(PixelEditorTest, AltClickPicksWithoutMarkingButTakesTheUndoPoint) {
    PixelEditor ed(View());
    ed.setCurColor(Red);
    ed.mouseDown(At(0), At(0), Left);
    // Drops the mark left by the pen, so the check below sees only what the Alt click does.
    ed.setModified(false);
    ed.selectTool(Tool::Replace);
    ed.mouseDown(At(1), At(0), AltLeft);
    EXPECT_EQ(ed.curColor(), pixel::Black);
    EXPECT_EQ(ed.tool(), Tool::Pen);
    EXPECT_FALSE(ed.modified());
    EXPECT_EQ(ed.image().pixel(0, 0), Red);  // Replace did not run
    // The Alt click took a new undo point after the red pixel was drawn, so undo returns to a
    // picture that already holds it.
    ed.undo();
    EXPECT_EQ(ed.image().pixel(0, 0), Red);  // the earlier edit can no longer be undone
}

TEST(PixelEditorTest, OneShotToolsReturnToPen) {
    // clicked is the colour under the mouse before the tool runs; the expected values are pixel
    // (0, 0) and the current colour afterwards. Spoit changes only the colour, the other tools
    // only the picture.
    struct Row {
        const char* name;
        Tool tool;
        const char* caption;
        Color clicked, expectedAt00, expectedColor;
    };
    const Row rows[] = {
        {"paint", Tool::Paint, "Paint", pixel::Black, Red, Red},
        {"paint on its own colour", Tool::Paint, "Paint", Red, Red, Red},
        {"spoit", Tool::Spoit, "Spoit", pixel::Black, pixel::Black, pixel::Black},
        {"replace", Tool::Replace, "Replace color", pixel::Black, Red, Red},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        PixelEditor ed(View());
        // Gives Paint a pixel that already has its colour. The fill then changes nothing, yet the
        // tool must still return to the Pen.
        if (r.clicked == Red) {
            ed.setCurColor(Red);
            ed.mouseDown(At(0), At(0), Left);
        }
        ed.setCurColor(Red);
        ed.selectTool(r.tool);
        EXPECT_EQ(ed.caption(), r.caption);
        ed.mouseDown(At(0), At(0), Left);
        EXPECT_EQ(ed.tool(), Tool::Pen);
        EXPECT_EQ(ed.image().pixel(0, 0), r.expectedAt00);
        EXPECT_EQ(ed.curColor(), r.expectedColor);
        ed.timerFired();
        EXPECT_EQ(ed.caption(), "pixmoor - ");
    }
}

TEST(PixelEditorTest, ClicksOnCellsWithoutAnImagePixelAreIgnored) {
    // A 2 x 2 image loaded into a 4 x 4 edit window shows at the bottom right.
    PixelEditor ed(View());
    ed.loadPicture(Image(2, 2), "/x/small.bmp");
    EXPECT_EQ(ed.scrollX(), -2);
    EXPECT_EQ(ed.scrollY(), -2);
    ed.selectTool(Tool::Paint);
    // With offset -2, cell c shows pixel c - 2, so cells 0 and 1 have none. The last two points
    // lie outside the 40 pixel wide view. A missed click must leave Paint selected, not use it up.
    for (auto [x, y] : {std::pair{At(0), At(0)}, {At(1), At(3)}, {At(3), At(1)}, {-5, At(3)}, {At(4), At(3)}}) {
        ed.mouseDown(x, y, Left);
        EXPECT_FALSE(ed.modified());
        EXPECT_EQ(ed.tool(), Tool::Paint);
    }
    // Cell 3 is pixel 3 - 2 = 1, so the fill starts at (1, 1) and spreads to (0, 0).
    ed.mouseDown(At(3), At(3), Left);
    EXPECT_EQ(ed.image().pixel(0, 0), pixel::White);
    EXPECT_EQ(ed.cellColor(3, 3), pixel::White);
    EXPECT_EQ(ed.cellColor(0, 0), pixel::Black);
}

TEST(PixelEditorTest, OpenLocksTheMouseUntilTheTimer) {
    PixelEditor ed(View());
    // The second argument is what locks the mouse; the press below is dropped, not kept for later.
    ed.showTransient("x", true);
    ed.mouseDown(At(0), At(0), Left);
    EXPECT_FALSE(ed.modified());
    ed.timerFired();
    ed.mouseDown(At(0), At(0), Left);
    EXPECT_TRUE(ed.modified());
}

TEST(PixelEditorTest, ScrollButtonsStopAtTheLimit) {
    // The vertical limit is 30 - 16 = 14 and a button steps by 4: three presses give 12, the
    // fourth is cut from 16 to 14, and Up then goes to 10.
    PixelEditor ed(View(8, 30, 4, 16));
    for (int i = 0; i < 3; ++i) ed.scrollDown();
    EXPECT_EQ(ed.scrollY(), 12);
    ed.scrollDown();
    EXPECT_EQ(ed.scrollY(), 14);
    ed.scrollDown();
    EXPECT_EQ(ed.scrollY(), 14);
    ed.scrollUp();
    EXPECT_EQ(ed.scrollY(), 10);
    ed.scrollLeft();
    EXPECT_EQ(ed.scrollX(), 0);
}

TEST(PixelEditorTest, ScrollTableOfPicturesOpenedInTurn) {
    // Each row opens pictures in turn into a 16 x 16 edit window, pressing the scroll
    // buttons after each (L, R, U, D), and ends at the given offsets.
    struct Open {
        int width, height;
        const char* buttons;
    };
    // With limit = picture size - view size, loading lowers an offset above the limit to it, and
    // raises one below to 0 or to the limit, whichever is smaller. After an 8 x 8 picture (-8), a
    // 12 x 12 one has limit -4 and moves to -4, while a 40 x 20 one starts at 0.
    struct Row {
        const char* name;
        std::vector<Open> opens;
        int x, y;
    } rows[] = {
        {"a small picture sits bottom right", {{8, 8, ""}}, -8, -8},
        {"a bigger one after it starts at the top left", {{8, 8, ""}, {40, 20, ""}}, 0, 0},
        {"and scrolls right and down from there", {{8, 8, ""}, {40, 20, "RRDD"}}, 8, 4},
        {"wide but short: only the width is raised", {{8, 8, ""}, {40, 8, ""}}, 0, -8},
        {"exactly the view's size is raised too", {{8, 8, ""}, {16, 16, ""}}, 0, 0},
        {"a small picture after an even smaller one sits by its own size", {{4, 4, ""}, {12, 12, ""}}, -4, -4},
        {"and one that fills the view only one way", {{4, 4, ""}, {12, 20, ""}}, -4, 0},
        {"Left and Up step a negative offset back to 0", {{4, 4, "LUL"}}, -4, -8},
        {"and stop there", {{8, 8, ""}, {12, 12, "LLLUUU"}}, 0, 0},
        {"Right and Down stop at the smaller picture's limit", {{8, 8, ""}, {12, 12, "RRDD"}}, -4, -4},
        {"a scrolled big picture is lowered to the next one's limit", {{40, 40, "RRRRRRRR"}, {20, 20, ""}}, 4, 0},
        {"then to a small one's negative limit", {{40, 40, "RRDD"}, {8, 8, ""}}, -8, -8},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PixelEditor ed(View(32, 32, 16, 16));
        for (const Open& o : r.opens) {
            ed.loadPicture(Image(o.width, o.height), "/x/p.bmp");
            // Left and Up move towards 0 from either side. For the 4 x 4 picture with "LUL" both
            // offsets start at 4 - 16 = -12; two Lefts bring x to -4 and one Up brings y to -8.
            for (const char* b = o.buttons; *b; ++b) {
                switch (*b) {
                case 'L': ed.scrollLeft(); break;
                case 'R': ed.scrollRight(); break;
                case 'U': ed.scrollUp(); break;
                case 'D': ed.scrollDown(); break;
                }
            }
        }
        EXPECT_EQ(ed.scrollX(), r.x);
        EXPECT_EQ(ed.scrollY(), r.y);
    }
}

TEST(PixelEditorTest, PreviewDragIsClampedAndASmallImageStaysTopLeft) {
    PixelEditor ed(View(8, 8, 4, 4));
    ed.previewPress(0, 0);
    // Far beyond the picture both ways: x stops at its limit 8 - 4 = 4 and y at 0.
    ed.previewMove(100, -100, true);
    EXPECT_EQ(ed.scrollX(), 4);
    EXPECT_EQ(ed.scrollY(), 0);
    ed.previewMove(50, 50, false);
    EXPECT_EQ(ed.scrollX(), 4);
    // Unlike loadPicture, this leaves a picture smaller than the view at offset 0, not at its
    // negative limit.
    ed.newPictureOfSize(2, 2);
    EXPECT_EQ(ed.scrollX(), 0);
    ed.previewPress(0, 0);
    // The limit is now 2 - 4 = -2, below the lower bound 0. The upper limit has to be applied last
    // to give -2.
    ed.previewMove(3, 3, true);
    EXPECT_EQ(ed.scrollX(), -2);  // the negative upper limit wins
}

TEST(PixelEditorTest, ClearDoesNotMarkAndUndoBringsItBack) {
    PixelEditor ed(View());
    ed.setCurColor(Red);
    ed.mouseDown(At(0), At(0), Left);
    ed.setModified(false);
    // Clear takes its own undo point. Without one, undo would go back to before the pen press and
    // the red pixel would be lost.
    ed.clear();
    EXPECT_FALSE(ed.modified());
    EXPECT_EQ(ed.image().pixel(0, 0), pixel::Black);
    ed.undo();
    EXPECT_EQ(ed.image().pixel(0, 0), Red);
}

TEST(PixelEditorTest, NewKeepsTheUndoGroup) {
    PixelEditor ed(View());
    ed.setCurColor(Red);
    ed.mouseDown(At(0), At(0), Left);
    // New takes no undo point. If it did, the undo below would bring back the red pixel instead of
    // the black picture from before the click.
    ed.newPicture();
    EXPECT_EQ(ed.caption(), "pixmoor");
    EXPECT_EQ(ed.image().pixel(0, 0), pixel::Black);
    ed.undo();
    EXPECT_EQ(ed.image(), Image(8, 8));  // back to the snapshot taken at the click
}

TEST(PixelEditorTest, AFastStrokePaintsEveryCellBetweenAndReportsOnlyThem) {
    PixelEditor ed(View(32, 32, 16, 16));
    std::vector<PixelEditor::Area> reported;
    int wholeImage = 0;
    ed.setListener([&](PixelEditor::Change c) {
        // The area is copied during the callback, so a later change cannot alter what was
        // recorded.
        if (c == PixelEditor::Change::Pixels) reported.push_back(ed.changedArea());
        if (c == PixelEditor::Change::Image) ++wholeImage;
    });
    ed.mouseDown(At(0), At(2), Left);
    ed.mouseMove(At(14), At(5), Left);  // one event for 14 cells: the mouse moved fast
    int painted = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) painted += ed.image().pixel(x, y) == pixel::White;
    // The line is longer in x, so it has one pixel in each column from 0 to 14, which makes 15.
    EXPECT_EQ(painted, 15);
    EXPECT_EQ(ed.image().pixel(14, 5), pixel::White);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1].x, 1);  // the mouse-down's cell is not painted again
    EXPECT_EQ(reported[1].y, 2);
    EXPECT_EQ(reported[1].width, 14);
    // Rows 2 to 5, from the start of the stroke to its end.
    EXPECT_EQ(reported[1].height, 4);
    EXPECT_EQ(wholeImage, 0);
    ed.undo();
    EXPECT_EQ(ed.image(), Image(32, 32));  // still one undo step
}

TEST(PixelEditorTest, FillUndoAndWholeImageCommandsReportOnlyTheRowsTheyChanged) {
    // A 16 x 12 picture with a white box over rows 3 to 5: filling inside it, and its
    // Undo, change those rows only; Shift changes every row.
    Image img(16, 12);
    for (int y = 3; y <= 5; ++y)
        for (int x = 2; x < 9; ++x) img.setPixel(x, y, pixel::White);
    PixelEditor ed(View(16, 12, 16, 12));
    ed.loadPicture(img, "/x/p.bmp");
    std::vector<std::string> seen;
    // Set after loadPicture, so that the events of loading are not recorded.
    ed.setListener([&](PixelEditor::Change c) {
        if (c == PixelEditor::Change::Image) seen.push_back("image");
        if (c == PixelEditor::Change::Pixels) {
            const auto& a = ed.changedArea();
            seen.push_back(std::to_string(a.x) + "," + std::to_string(a.y) + " " + std::to_string(a.width) + "x" +
                           std::to_string(a.height));
        }
    });
    // Hands over the recorded events and empties the list, so each check sees only what happened
    // since the one before.
    auto events = [&] { return std::exchange(seen, {}); };
    ed.setCurColor(Color{0, 0, 255});
    ed.selectTool(quelpix::Tool::Paint);
    ed.mouseDown(At(3), At(4), {true, false, false});
    // The box spans columns 2 to 8, but the report covers whole rows, hence x 0 and width 16.
    EXPECT_EQ(events(), std::vector<std::string>{"0,3 16x3"});
    ed.undo();
    EXPECT_EQ(events(), std::vector<std::string>{"0,3 16x3"});
    EXPECT_EQ(ed.image(), img);
    ed.undo();  // nothing left to undo: nothing to redraw
    EXPECT_EQ(events(), std::vector<std::string>{});
    ed.shiftDown();
    // Even a change to the whole picture arrives as Pixels with a full-size area, not as Image.
    EXPECT_EQ(events(), std::vector<std::string>{"0,0 16x12"});
}
