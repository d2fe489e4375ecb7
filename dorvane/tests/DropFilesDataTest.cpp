/*
 * Checks the two forms in which a list of dropped files travels: a binary block of a 20-byte
 * header followed by NUL-ended names, and a text list of file URIs. The block is compared with
 * bytes written out by hand, or turned into a handle, read back through DragQueryFiles and
 * released with DragFinish. URI lists are checked in both directions and once as a round trip.
 */
#include "DropFilesData.h"

#include "DropFileBlock.h"

#include <gtest/gtest.h>

namespace dorvane {
namespace {

// The names start at offset 20, right after the header, and byte 16 says whether they are UTF-16.
// Drop point and client-area flag stay zero.
std::vector<uint8_t> Header(bool wide) {
    std::vector<uint8_t> h(20, 0);
    h[0] = 20;
    h[16] = wide ? 1 : 0;
    return h;
}

std::vector<uint8_t> Cat(std::vector<uint8_t> a, std::initializer_list<int> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(DropFilesDataTest, BlocksByteForByte) {
    struct Row {
        const char* name;
        std::vector<std::string> names;
        bool wide;
        std::vector<uint8_t> bytes;
    };
    // An empty name ends the list, so a list without names is just one terminator. For "/a" and
    // "/bc" in the wide form the names take 6 and 8 bytes and the end 2, which makes 36 with the
    // header. U+1F600 becomes the surrogate pair D83D DE00, each unit low byte first.
    const Row rows[] = {
        {"empty wide", {}, true, Cat(Header(true), {0, 0})},
        {"empty narrow", {}, false, Cat(Header(false), {0})},
        {"two names wide", {"/a", "/bc"}, true,
         Cat(Header(true), {'/', 0, 'a', 0, 0, 0, '/', 0, 'b', 0, 'c', 0, 0, 0, 0, 0})},
        {"two names narrow", {"/a", "/bc"}, false, Cat(Header(false), {'/', 'a', 0, '/', 'b', 'c', 0, 0})},
        // "é" (U+00E9), "音" (U+97F3) and a character beyond the 16-bit plane (U+1F600)
        {"UTF-8 wide", {"/\xC3\xA9\xE9\x9F\xB3\xF0\x9F\x98\x80"}, true,
         Cat(Header(true), {'/', 0, 0xE9, 0x00, 0xF3, 0x97, 0x3D, 0xD8, 0x00, 0xDE, 0, 0, 0, 0})},
        {"UTF-8 narrow keeps the bytes", {"/\xC3\xA9"}, false, Cat(Header(false), {'/', 0xC3, 0xA9, 0, 0})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto got = BuildDropFiles(row.names, row.wide);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, row.bytes);
    }
}

TEST(DropFilesDataTest, LongNamesAreNeverCut) {
    const std::string name = "/" + std::string(600, 'n');
    auto wide = BuildDropFiles({name, "/x"}, true);
    ASSERT_TRUE(wide);
    // Each name counts its own NUL: 20 + 1204 + 6 + 2 = 1232 bytes. Unit 600 is the last letter,
    // 601 the terminator, 602 the start of the second name.
    EXPECT_EQ(wide->size(), 20 + 2 * (601 + 1) + 2 * (2 + 1) + 2u);
    EXPECT_EQ((*wide)[20 + 2 * 600], 'n');
    EXPECT_EQ((*wide)[20 + 2 * 602], '/');
    platform::HGLOBAL h = platform::BlockFromBytes(*wide);
    EXPECT_EQ(platform::DragQueryFiles(h), (std::vector<std::string>{name, "/x"}));
    platform::DragFinish(h);
}

TEST(DropFilesDataTest, AListOverSixtyFourKilobytesReadsBackWhole) {
    std::vector<std::string> names;
    // The narrow block comes to 85,911 bytes, so both forms pass 65,536. The number keeps the
    // names apart, since the letters repeat after 26.
    for (int i = 0; i < 400; ++i) names.push_back("/home/user/" + std::string(200, 'a' + i % 26) + std::to_string(i));
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide);
        auto block = BuildDropFiles(names, wide);
        ASSERT_TRUE(block);
        EXPECT_GT(block->size(), 65536u);
        platform::HGLOBAL h = platform::BlockFromBytes(*block);
        EXPECT_EQ(platform::DragQueryFiles(h), names);
        platform::DragFinish(h);
    }
}

TEST(DropFilesDataTest, NamesThatAreNotUtf8TravelInTheNarrowForm) {
    const std::string odd = "/tmp/\xFF\xFE.bas";
    EXPECT_FALSE(BuildDropFiles({odd}, true));
    // The wide flag holds for the whole block: one such name makes "/ok" narrow as well.
    auto block = BuildDropFiles({"/ok", odd});
    ASSERT_TRUE(block);
    EXPECT_EQ((*block)[16], 0);  // narrow
    platform::HGLOBAL h = platform::BlockFromBytes(*block);
    EXPECT_EQ(platform::DragQueryFiles(h), (std::vector<std::string>{"/ok", odd}));
    platform::DragFinish(h);
    EXPECT_EQ((*BuildDropFiles({"/ok"}))[16], 1);  // wide when it can be
    // The explicit length keeps the NUL in the string. Inside a block it would read as the end of
    // the name, so there is no block at all.
    EXPECT_FALSE(BuildDropFiles({std::string("/a\0b", 4)}));
}

TEST(DropFilesDataTest, StrictUtf8) {
    struct Row {
        const char* name;
        std::string text;
        bool valid;
    };
    // C0 AF and E0 80 AF would both decode to "/", ED A0 80 to U+D800 and F4 90 80 80 to U+110000.
    const Row rows[] = {
        {"ascii", "abc", true},
        {"two bytes", "\xC3\xA9", true},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut short", "\xE9\x9F", false},
        {"stray continuation", "\x80", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Utf8ToUtf16(row.text).has_value(), row.valid);
    }
}

TEST(DropFilesDataTest, UriListEscapesEverythingButPlainCharacters) {
    struct Row {
        const char* name;
        std::vector<std::string> paths;
        std::string uris;
    };
    const Row rows[] = {
        {"none", {}, ""},
        {"plain", {"/home/me/a.bas"}, "file:///home/me/a.bas\r\n"},
        {"two lines", {"/a", "/b"}, "file:///a\r\nfile:///b\r\n"},
        {"blank, percent, hash, question", {"/x y%#?.txt"}, "file:///x%20y%25%23%3F.txt\r\n"},
        {"UTF-8", {"/\xE9\x9F\xB3"}, "file:///%E9%9F%B3\r\n"},
        {"not UTF-8", {"/\xFF"}, "file:///%FF\r\n"},
        {"quotes and semicolons", {"/a\"b';c"}, "file:///a%22b%27%3Bc\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(UriListFromPaths(row.paths), row.uris);
    }
}

// A dropped URI list names the files as bytes: "%E9" is the byte E9, not U+FFFD.
TEST(DropFilesDataTest, DroppedUrisArePercentDecodedToBytes) {
    struct Row {
        const char* name;
        std::string list;
        std::vector<std::string> paths;
    };
    // The fragment is cut before decoding: the other way round, "%23" would turn into a "#" and
    // "/a%23b" would end at "/a". Entries that name no local file are dropped without spoiling the
    // lines around them.
    const Row rows[] = {
        {"a byte that is not UTF-8", "file:///tmp/dir%E9\r\n", {"/tmp/dir\xE9"}},
        {"UTF-8 and Shift_JIS", "file:///%E6%97%A5\r\nfile:///%93%FA\r\n", {"/\xE6\x97\xA5", "/\x93\xFA"}},
        {"lower-case hex, no line end", "file:///a%e9", {"/a\xE9"}},
        {"localhost and one slash", "file://localhost/x\nFILE:/y\n", {"/x", "/y"}},
        {"another host, scheme or a comment", "# from\r\nfile://other/x\r\nhttp://h/y\r\nfile:///z\r\n", {"/z"}},
        {"a fragment and a query are no part of the path", "file:///a%23b#frag\r\nfile:///c?q\r\n", {"/a#b", "/c"}},
        {"a lone percent stands for itself", "file:///50%\r\nfile:///5%zz\r\n", {"/50%", "/5%zz"}},
        {"a NUL cannot be a name", "file:///a%00b\r\n", {}},
        {"a relative path", "file:a\r\n", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PathsFromUriList(row.list), row.paths);
    }
    const std::vector<std::string> round = {"/x y%#?.txt", "/\xFF\xE9", "/\x93\xFA/\xE6\x97\xA5"};
    EXPECT_EQ(PathsFromUriList(UriListFromPaths(round)), round);
}

}  // namespace
}  // namespace dorvane
