/*
 * Drives the map editor without any window: pixel positions, buttons and keys go in, and the tests
 * look at the map, the editor's own state and the Effects that tell a caller what to redraw, copy
 * or ask. Editor and map are separate objects, and the editor changes the map it was given, so the
 * tests read cells straight from the map. Scroll position, chosen code and the one-click modes
 * carry over from call to call, which makes the order of calls in a test matter.
 */
#include "MapEditor.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

std::vector<CellPos> Cells(CellPos p) { return {p}; }

TEST(MapEditorTest, MouseMappingAtTheStripAndViewEdges) {
    struct Row {
        const char* name;
        int viewWidth;
        int x, y;
        Hit want;
    };
    // Columns are x / 37 and view rows (y - 37) / 37, with pixel 0 of x and pixel 37 of y left
    // out. So (37, 74) gives column 1 and row (74 - 37) / 37 = 1, and x = 592 would be column 16,
    // one past the view.
    const Row rows[] = {
        {"strip x = 0 is outside", 16, 0, 0, {}},
        {"strip first cell", 16, 1, 0, {Hit::Strip, 0, 0}},
        {"strip bottom-right of cell 0", 16, 36, 36, {Hit::Strip, 0, 0}},
        {"strip cell 1 starts at 37", 16, 37, 10, {Hit::Strip, 1, 0}},
        {"strip last pixel", 16, 591, 5, {Hit::Strip, 15, 0}},
        {"strip x = 592 is outside", 16, 592, 5, {}},
        {"view x = 0 is outside", 16, 0, 38, {}},
        {"view y = 37 is outside", 16, 1, 37, {}},
        {"view top-left cell", 16, 1, 38, {Hit::View, 0, 0}},
        {"view second column starts at 37", 16, 37, 74, {Hit::View, 1, 1}},
        {"view last column", 16, 591, 38, {Hit::View, 15, 0}},
        {"view right edge is outside", 16, 592, 38, {}},
        {"view last row", 16, 1, 591, {Hit::View, 0, 14}},
        {"view bottom edge is outside", 16, 1, 592, {}},
        {"narrow view: last column", 10, 369, 100, {Hit::View, 9, 1}},
        {"narrow view: past it", 10, 370, 100, {}},
        {"negative position", 16, -5, 50, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ScreenMap map(32, 24);
        MapEditor ed(map, r.viewWidth, 15);
        EXPECT_EQ(ed.hitTest(r.x, r.y), r.want);
    }
}

TEST(MapEditorTest, LeftClickStampsTheCurrentCodeAtTheScrolledCell) {
    ScreenMap map(32, 24);
    MapEditor ed(map, 16, 15);
    // Both keys scroll the view by one, so its top-left cell now shows map cell (1, 1).
    ed.key(EditorKey::Right);
    ed.key(EditorKey::Down);
    Effects fx = ed.mouseDown(1, 38, MouseButton::Left, false);
    EXPECT_EQ(map.cell(1, 1), 1);
    EXPECT_EQ(fx.cells, Cells({1, 1}));
    EXPECT_TRUE(map.modified());
    EXPECT_EQ(ed.cursorX(), 1);
    EXPECT_EQ(ed.cursorY(), 1);
    // The status reads cursor, then scroll position in brackets, then the code.
    EXPECT_EQ(ed.status(), "1:1(1:1) c:1");
}

TEST(MapEditorTest, PickSetsTheCodeAndCopiesTheCoordinates) {
    ScreenMap map(32, 24);
    map.setCell(5, 3, 200);
    MapEditor ed(map, 16, 15);
    // Pixel (186, 149) lies in view column 186 / 37 = 5 and row (149 - 37) / 37 = 3. The last
    // argument makes this click pick instead of stamp.
    Effects fx = ed.mouseDown(5 * 37 + 1, 4 * 37 + 1, MouseButton::Left, true);
    // Code 200 is 12 * 16 + 8, hence palette row 12 and column 8.
    EXPECT_EQ(ed.palRow(), 12);
    EXPECT_EQ(ed.palCol(), 8);
    EXPECT_TRUE(fx.redrawStrip);
    EXPECT_EQ(fx.clipboard, "5,3");
    EXPECT_EQ(map.cell(5, 3), 200);
    ed.mouseDown(1, 38, MouseButton::Left, false);
    EXPECT_EQ(map.cell(0, 0), 200);
}

TEST(MapEditorTest, SpoitPicksOnceThenClicksStampAgain) {
    ScreenMap map(32, 24);
    map.setCell(2, 0, 0x41);
    MapEditor ed(map, 16, 15);
    ed.armSpoit();
    ed.mouseDown(2 * 37 + 1, 38, MouseButton::Left, false);
    // The mode must be off right after the pick, or the next click would pick again instead of
    // stamping.
    EXPECT_FALSE(ed.spoitMode());
    EXPECT_EQ(ed.currentCode(), 0x41);
    ed.mouseDown(3 * 37 + 1, 38, MouseButton::Left, false);
    EXPECT_EQ(map.cell(3, 0), 0x41);
}

TEST(MapEditorTest, TextModeAsksInsteadOfStampingAndEndsEvenWhenCancelled) {
    ScreenMap map(32, 24);
    MapEditor ed(map, 16, 15);
    ed.armText();
    Effects fx = ed.mouseDown(1, 38, MouseButton::Left, false);
    EXPECT_TRUE(fx.askText);
    // The mode ends with the click, before any text is given, so a cancelled dialog needs no
    // clean-up call.
    EXPECT_FALSE(ed.textMode());
    EXPECT_EQ(map.cell(ed.cursorX(), 0), 0);
    EXPECT_FALSE(map.modified());
}

TEST(MapEditorTest, TextStampsFromTheCursorAndWraps) {
    ScreenMap map(32, 24);
    MapEditor ed(map, 16, 15);
    // The scroll limit is 32 - 16 = 16, so view column 15 then shows the last map column, 31.
    for (int i = 0; i < 16; ++i) ed.key(EditorKey::Right);
    ed.armText();
    ed.mouseDown(15 * 37 + 1, 38, MouseButton::Left, false);  // map cell (31, 0)
    Effects fx = ed.stampText("ABC");
    EXPECT_TRUE(fx.redrawMap);
    EXPECT_EQ(map.cell(31, 0), 'A');
    EXPECT_EQ(map.cell(0, 1), 'B');
    EXPECT_EQ(map.cell(1, 1), 'C');
    EXPECT_TRUE(map.modified());
}

TEST(MapEditorTest, RightAndMiddleEraseWithoutMovingTheCursor) {
    ScreenMap map(32, 24);
    map.fill(9);
    map.setModified(false);
    MapEditor ed(map, 16, 15);
    ed.mouseDown(1, 38, MouseButton::Right, false);
    // x = 38 is view column 1, so the two clicks erase neighbouring cells.
    ed.mouseDown(38, 38, MouseButton::Middle, false);
    EXPECT_EQ(map.cell(0, 0), 0);
    EXPECT_EQ(map.cell(1, 0), 0);
    EXPECT_EQ(ed.cursorX(), 0);
    EXPECT_EQ(ed.cursorY(), 0);
    EXPECT_TRUE(map.modified());
}

TEST(MapEditorTest, DragsChangeOnlyWhatDiffersAndMarkModified) {
    ScreenMap map(32, 24);
    map.setCell(2, 0, 5);
    map.setModified(false);
    MapEditor ed(map, 16, 15);
    // A left drag that started in the strip still stamps, and is a change.
    ed.mouseDown(40, 5, MouseButton::Left, false);  // strip cell 1: code 1
    EXPECT_EQ(ed.mouseMove(1, 38, true, false).cells, Cells({0, 0}));
    // The cell already holds code 1, so a repeated move over it reports no cell to redraw.
    EXPECT_TRUE(ed.mouseMove(1, 38, true, false).cells.empty());
    EXPECT_TRUE(map.modified());
    map.setModified(false);
    // A right drag erases only non-empty cells.
    EXPECT_TRUE(ed.mouseMove(1 + 37 * 3, 38, false, true).cells.empty());
    EXPECT_FALSE(map.modified());
    EXPECT_EQ(ed.mouseMove(1 + 37 * 2, 38, false, true).cells, Cells({2, 0}));
    EXPECT_TRUE(map.modified());
    // Moves over the strip change nothing.
    EXPECT_TRUE(ed.mouseMove(40, 5, true, false).cells.empty());
    // An erasing drag takes the cursor along to column 2, unlike an erasing click, and the move
    // over the strip leaves it there.
    EXPECT_EQ(ed.cursorX(), 2);
}

TEST(MapEditorTest, AFastDragStampsEveryCellOnItsWay) {
    ScreenMap map(32, 24);
    MapEditor ed(map, 16, 15);
    ed.mouseDown(1, 38, MouseButton::Left, false);
    // One move event across 14 more cells and three rows down.
    Effects fx = ed.mouseMove(1 + 37 * 14, 38 + 37 * 3, true, false);
    // From (0, 0) to (14, 3) the longer distance is 14 steps, giving 14 new cells. The start cell
    // was stamped by the click and is not reported again, so the map holds 15 in total.
    EXPECT_EQ(fx.cells.size(), 14u);
    int stamped = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) stamped += map.cell(x, y) == 1;
    EXPECT_EQ(stamped, 15);
    EXPECT_EQ(map.cell(14, 3), 1);
    // A right drag over the same way erases the line.
    ed.mouseDown(1, 38, MouseButton::Right, false);
    ed.mouseMove(1 + 37 * 14, 38 + 37 * 3, false, true);
    // The erased line must cover exactly the stamped one; a different path for the right button
    // would leave codes behind.
    EXPECT_EQ(map.toDat(), std::string(32 * 24, '\0'));
    // A move without a button ends the drag: the next drag starts where it is.
    ed.mouseMove(1 + 37 * 5, 38, false, false);
    // Had the drag gone on from (14, 3), the cells between would be listed too.
    EXPECT_EQ(ed.mouseMove(1 + 37 * 6, 38, true, false).cells, Cells({6, 0}));
}

TEST(MapEditorTest, KeysScrollAndChooseWithinLimitsAndAlwaysRedraw) {
    // The map is 16 rows high and the view shows 15, so it can scroll down by 1 and not sideways.
    ScreenMap map(16, 16);
    MapEditor ed(map, 16, 15);
    Effects fx = ed.key(EditorKey::Right);
    EXPECT_TRUE(fx.redrawMap);
    EXPECT_EQ(ed.viewX(), 0);  // map as wide as the view never scrolls
    ed.key(EditorKey::Down);
    EXPECT_EQ(ed.viewY(), 1);
    fx = ed.key(EditorKey::Down);
    EXPECT_TRUE(fx.redrawMap);
    EXPECT_EQ(ed.viewY(), 1);
    ed.key(EditorKey::Up);
    ed.key(EditorKey::Up);
    ed.key(EditorKey::Left);
    EXPECT_EQ(ed.viewY(), 0);
    EXPECT_EQ(ed.viewX(), 0);

    EXPECT_TRUE(ed.key(EditorKey::Insert).redrawStrip);
    EXPECT_EQ(ed.palRow(), 0);
    // Twenty presses are more than the 15 steps there are, so this shows that the choice stops at
    // the edge and does not wrap round.
    for (int i = 0; i < 20; ++i) ed.key(EditorKey::Delete);
    EXPECT_EQ(ed.palRow(), 15);
    for (int i = 0; i < 20; ++i) ed.key(EditorKey::M);
    EXPECT_EQ(ed.palCol(), 15);
    for (int i = 0; i < 20; ++i) ed.key(EditorKey::N);
    EXPECT_EQ(ed.palCol(), 0);
    EXPECT_TRUE(ed.key(EditorKey::Esc).close);
}

TEST(MapEditorTest, ClearAndFillChangeEveryCellAndMarkModified) {
    ScreenMap map(4, 4);
    MapEditor ed(map, 4, 4);
    // Row 2 and column 3 make code 2 * 16 + 3 = 35, which is 0x23.
    ed.setPalette(2, 3);
    EXPECT_TRUE(ed.fill().redrawMap);
    EXPECT_EQ(map.toDat(), std::string(16, char(0x23)));
    EXPECT_TRUE(map.modified());
    // Reset so that the mark checked below can come from clear alone.
    map.setModified(false);
    ed.clear();
    EXPECT_EQ(map.toDat(), std::string(16, '\0'));
    EXPECT_TRUE(map.modified());
}

}  // namespace
}  // namespace tessary
