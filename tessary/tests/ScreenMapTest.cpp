/*
 * Exercises ScreenMap, a grid of one-byte cells, from its single-cell writes to its dat form.
 * Changes go in through setCell, fill, stamp or readDat and are read back through cell, cells,
 * toDat or the modified flag. Each case builds its own map, so no state passes between tests.
 */
#include "ScreenMap.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(ScreenMapTest, CellsAreRowMajorAndOutsideIsSafe) {
    ScreenMap map(4, 3);
    EXPECT_TRUE(map.setCell(3, 1, 0x41));
    // The index is y * width + x, here 1 * 4 + 3 = 7.
    EXPECT_EQ(map.cells()[1 * 4 + 3], 0x41);
    EXPECT_EQ(map.cell(3, 1), 0x41);
    EXPECT_FALSE(map.setCell(4, 0, 1));
    EXPECT_FALSE(map.setCell(-1, 0, 1));
    EXPECT_FALSE(map.setCell(0, 3, 1));
    EXPECT_EQ(map.cell(4, 0), 0);
}

TEST(ScreenMapTest, EveryChangeMarksModifiedAndOnlyChanges) {
    ScreenMap map(2, 2);
    // A new map already holds 0 here, so writing 0 is no change: it returns false and leaves the
    // flag clear.
    EXPECT_FALSE(map.setCell(0, 0, 0));
    EXPECT_FALSE(map.modified());
    EXPECT_FALSE(map.fill(0));
    EXPECT_FALSE(map.modified());
    EXPECT_TRUE(map.fill(7));
    EXPECT_TRUE(map.modified());
    // The flag stays set until cleared; without this the next check would pass on the old change.
    map.setModified(false);
    EXPECT_TRUE(map.fill(0));
    EXPECT_TRUE(map.modified());
    map.setModified(false);
    map.stamp(1, 1, "A");
    EXPECT_TRUE(map.modified());
}

TEST(ScreenMapTest, StampWrapsRowsAndDropsPastTheEnd) {
    struct Row {
        const char* name;
        int x, y;
        std::string bytes;
        size_t written;
        std::string expect;  // the 4 x 3 map as dat bytes
    };
    const std::string z(12, '\0');
    auto with = [&](size_t at, std::string s) {
        std::string m = z;
        // Overwrites in place, so the length stays 12: with(10, "AB") is ten zero bytes, then A
        // and B.
        m.replace(at, s.size(), s);
        return m;
    };
    const Row rows[] = {
        {"inside a row", 0, 0, "AB", 2, with(0, "AB")},
        {"wraps to column 0 of the next row", 3, 0, "ABC", 3, with(3, "ABC")},
        {"stops at the last cell", 2, 2, "ABC", 2, with(10, "AB")},
        {"starts on the last cell", 3, 2, "XYZ", 1, with(11, "X")},
        {"half-width kana is one byte", 0, 1, "\xB1", 1, with(4, "\xB1")},
        {"double-byte character takes two cells", 3, 1, "\x82\xA0", 2, with(7, "\x82\xA0")},
        {"double-byte cut at the end keeps its lead byte", 3, 2, "\x82\xA0", 1, with(11, "\x82")},
        {"outside the map writes nothing", 4, 0, "A", 0, z},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ScreenMap map(4, 3);
        EXPECT_EQ(map.stamp(r.x, r.y, r.bytes), r.written);
        EXPECT_EQ(map.toDat(), r.expect);
    }
}

TEST(ScreenMapTest, DatOfShorterExactAndLongerLength) {
    struct Row {
        const char* name;
        size_t fileSize;
        bool exact;
        size_t read;
    };
    const Row rows[] = {
        {"shorter: 100 bytes into 32 x 24", 100, false, 100},
        {"exact", 768, true, 768},
        {"longer: the rest is ignored", 1000, false, 768},
        {"empty", 0, false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ScreenMap map(32, 24);
        // The 100-byte file holds only 0 to 99, so 0xEE (238) shows the cells it did not reach.
        map.fill(0xEE);
        std::string file(r.fileSize, '\0');
        // 251 is no multiple of the 32-cell row, so rows differ and a shifted one shows: cell 256
        // holds 5, not 0.
        for (size_t i = 0; i < file.size(); ++i) file[i] = char(i % 251);
        DatRead got = map.readDat(file, file.size());
        EXPECT_EQ(got.exact(), r.exact);
        EXPECT_EQ(got.cellsRead(), r.read);
        EXPECT_EQ(got.fileSize, r.fileSize);
        EXPECT_EQ(map.width(), 32);
        EXPECT_EQ(map.height(), 24);
        for (size_t i = 0; i < 768; ++i) {
            uint8_t want = i < r.read ? uint8_t(i % 251) : 0xEE;
            ASSERT_EQ(map.cells()[i], want) << "cell " << i;
        }
        EXPECT_EQ(map.toDat().size(), 768u);
    }
}

TEST(ScreenMapTest, HundredBytesFillThreeRowsAndFourCells) {
    ScreenMap map(32, 24);
    map.readDat(std::string(100, '\x05'), 100);
    // 100 = 3 * 32 + 4, so the last byte lands in column 3 of row 3.
    EXPECT_EQ(map.cell(31, 2), 5);
    EXPECT_EQ(map.cell(3, 3), 5);
    EXPECT_EQ(map.cell(4, 3), 0);
}

}  // namespace
}  // namespace tessary
