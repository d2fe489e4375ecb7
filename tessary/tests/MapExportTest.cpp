/*
 * Checks the two text exports of a map, BASIC data lines and a ccz80 byte list, against fixed
 * texts. One more test has the assembler pasmo turn the byte list back into binary and compares
 * that with the map's own bytes; it is skipped where pasmo is not installed.
 */
#include "MapExport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace tessary {
namespace {

// Fills the map row by row, cell i going to column i % w and row i / w. The list must hold at
// least w * h values, as the indexing is not checked.
ScreenMap MapOf(int w, int h, std::vector<uint8_t> cells) {
    ScreenMap m(w, h);
    for (int i = 0; i < w * h; ++i) m.setCell(i % w, i / w, cells[size_t(i)]);
    return m;
}

TEST(MapExportTest, GoldenTable) {
    struct Row {
        const char* name;
        int w, h;
        std::vector<uint8_t> cells;
        const char* basic;
        const char* ccz80;
    };
    // BASIC gets one data line per map row. In the ccz80 list a comma also ends each row but the
    // last, so the rows join into one list.
    const Row rows[] = {
        {"one row 0 1 65 255", 4, 1, {0, 1, 65, 255}, "data 000141FF\n", "#00,#01,#41,#FF\n"},
        {"2 x 2", 2, 2, {1, 2, 3, 4}, "data 0102\ndata 0304\n", "#01,#02,\n#03,#04\n"},
        {"10 and 171 in upper case", 2, 1, {10, 171}, "data 0AAB\n", "#0A,#AB\n"},
        {"one cell", 1, 1, {0}, "data 00\n", "#00\n"},
        {"one column", 1, 3, {1, 2, 3}, "data 01\ndata 02\ndata 03\n", "#01,\n#02,\n#03\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ScreenMap m = MapOf(r.w, r.h, r.cells);
        EXPECT_EQ(ExportBasic(m), r.basic);
        EXPECT_EQ(ExportCcz80(m), r.ccz80);
    }
}

TEST(MapExportTest, EmptyDefaultMapGivesTwentyFourDataLines) {
    ScreenMap m(32, 24);
    // 32 cells of two hex digits each make 64 zeros.
    std::string line = "data " + std::string(64, '0') + "\n";
    std::string want;
    for (int i = 0; i < 24; ++i) want += line;
    EXPECT_EQ(ExportBasic(m), want);
}

// pasmo reads "#hh" as hexadecimal, as ccz80 does: each exported line, its trailing
// comma taken off, assembles as a DB line to exactly the map's bytes.
TEST(MapExportTest, Ccz80ListAssemblesToTheMapBytes) {
    if (std::system("command -v pasmo >/dev/null 2>&1") != 0) GTEST_SKIP() << "pasmo not installed";
    ScreenMap m(5, 4);
    // The largest value is 19 * 13 + 7 = 254, so nothing wraps and the 20 cells all differ; a
    // swapped or lost cell would show.
    for (int i = 0; i < 20; ++i) m.setCell(i % 5, i / 5, uint8_t(i * 13 + 7));
    std::istringstream lines(ExportCcz80(m));
    std::string src = "org 0\n", line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == ',') line.pop_back();
        src += "db " + line + "\n";
    }
    auto dir = std::filesystem::temp_directory_path() / ("tessary_pasmo_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The unnamed stream closes at the end of this statement, so the source is completely written
    // before pasmo reads it.
    std::ofstream(dir / "map.asm") << src;
    std::string cmd = "pasmo " + (dir / "map.asm").string() + " " + (dir / "map.bin").string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << src;
    std::ifstream bin(dir / "map.bin", std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(bin)), {});
    EXPECT_EQ(got, m.toDat());
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tessary
