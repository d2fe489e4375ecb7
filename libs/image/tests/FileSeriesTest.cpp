/*
 * Checks how bitmap names in a folder form a series: the prefix of the current name picks the
 * members, and their sorted list gives the next name, wrapping at the end. Making a new name is a
 * separate rule that steps the last character. Only the listing test touches the disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "FileSeries.h"

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

TEST(FileSeriesTest, Prefix) {
    struct Row {
        const char* name;
        const char* prefix;
    };
    // The prefix is the leading run of one kind, letters or digits: 12a.bmp stops at the a and
    // gives 12, while _x.bmp starts with neither and gives none.
    const Row rows[] = {
        {"chr01.bmp", "chr"}, {"12.bmp", "12"},   {"12a.bmp", "12"}, {"120.bmp", "120"},
        {"Spr_1.bmp", "Spr"}, {"_x.bmp", ""},     {"", ""},          {".bmp", ""},
        {"7", "7"},           {"abc", "abc"},     {"\xe6\x97\xa5.bmp", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(pixel::SeriesPrefix(r.name), r.prefix);
    }
}

TEST(FileSeriesTest, Members) {
    const Names folder = {"spr12.bmp", "sprite.bmp", "SPR3.bmp", "sp.bmp",  "12.bmp", "12a.bmp",
                          "120.bmp",   "12_b.bmp",   "1.bmp",    "_x.bmp",  "chr01.bmp", "Chr02.bmp"};
    struct Row {
        const char* current;
        Names expected;
    };
    // A letter prefix is a bare start, so spr takes in sprite.bmp; a digit prefix must be the
    // whole number, so 12 leaves out 120.bmp. Names sort as if in lower case: SPR3 follows spr12,
    // and _ comes before a.
    const Row rows[] = {
        {"spr12.bmp", {"spr12.bmp", "SPR3.bmp", "sprite.bmp"}},
        {"12.bmp", {"12.bmp", "12_b.bmp", "12a.bmp"}},
        {"12a.bmp", {"12.bmp", "12_b.bmp", "12a.bmp"}},
        {"120.bmp", {"120.bmp"}},
        {"1.bmp", {"1.bmp"}},
        {"_x.bmp", {}},
        {"chr01.bmp", {"chr01.bmp", "Chr02.bmp"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.current);
        EXPECT_EQ(pixel::SeriesOf(r.current, folder), r.expected);
    }
}

TEST(FileSeriesTest, ListsTheFoldersBitmapsOnly) {
    fs::path dir = fs::temp_directory_path() / ("series." + std::to_string(::getpid()));
    fs::create_directories(dir / "chr9.bmp");  // a folder is no member
    // The suffix matches in either case but must come last, which rules out chr3.bmp.bak.
    for (const char* n : {"chr1.bmp", "chr1a.BMP", "chr2.png", "chr3.bmp.bak", "other.bmp"})
        std::ofstream(dir / n) << "x";
    EXPECT_EQ(pixel::ListSeries(dir, "chr1.bmp"), (Names{"chr1.bmp", "chr1a.BMP"}));
    EXPECT_EQ(pixel::ListSeries(dir / "missing", "chr1.bmp"), Names{});
    fs::remove_all(dir);
}

TEST(FileSeriesTest, NextWrapsAndNeedsAnExactName) {
    const Names s = {"a1.bmp", "a2.bmp", "a3.bmp"};
    EXPECT_EQ(pixel::NextInSeries(s, "a1.bmp"), "a2.bmp");
    EXPECT_EQ(pixel::NextInSeries(s, "a3.bmp"), "a1.bmp");
    EXPECT_EQ(pixel::NextInSeries(s, "A1.bmp"), std::nullopt);
    EXPECT_EQ(pixel::NextInSeries({}, "a1.bmp"), std::nullopt);
    EXPECT_EQ(pixel::NextInSeries({"a.bmp"}, "a.bmp"), "a.bmp");
}

TEST(FileSeriesTest, IncrementedName) {
    struct Row {
        const char* name;
        std::optional<std::string> next;
    };
    // A final digit gains an a, a final small letter moves on by one, and z has no successor.
    const Row rows[] = {
        {"chr01.bmp", "chr01a.bmp"}, {"chr01a.bmp", "chr01b.bmp"}, {"chr01y.bmp", "chr01z.bmp"},
        {"chr01z.bmp", std::nullopt}, {"CHR01A.bmp", std::nullopt}, {"chr01.BMP", std::nullopt},
        {"chr01", std::nullopt},      {".bmp", std::nullopt},       {"x_.bmp", std::nullopt},
        {"a.bmp", "b.bmp"},           {"9.bmp", "9a.bmp"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(pixel::IncrementedName(r.name), r.next);
    }
}
