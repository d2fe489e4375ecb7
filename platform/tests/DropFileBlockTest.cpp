/*
 * Builds lists of dropped file names in global memory blocks and reads them back, checking both
 * the exact bytes and the names a reader gets. A block starts from NewDropFileMem or, for
 * hand-made bytes, from BlockFromBytes. AddDropFileMem hands back the handle to go on with, or
 * null when it refuses, in which case the old handle stays valid and still has to be released.
 */
#include "DropFileBlock.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> v) { return {v.begin(), v.end()}; }

std::vector<uint8_t> Header16() {
    std::vector<uint8_t> b(16, 0);
    b[0] = 16;
    b[12] = 1;
    return b;
}

}  // namespace

TEST(DropFileBlock, EmptyBlockIsSeventeenBytes) {
    HGLOBAL h = NewDropFileMem();
    auto b = BlockBytes(h);
    auto expected = Header16();
    // The lone NUL is the final empty name that ends a list, so an empty block is 16 + 1 = 17
    // bytes.
    expected.push_back(0);
    EXPECT_EQ(b, expected);
    EXPECT_EQ(DragQueryFile(h, 0xFFFFFFFF, nullptr, 0), 0u);
    GlobalFree(h);
}

TEST(DropFileBlock, OneEightCharacterNameMakesTwentySixBytes) {
    HGLOBAL h = AddDropFileMem(NewDropFileMem(), "abcdefgh");
    ASSERT_NE(h, nullptr);
    auto b = BlockBytes(h);
    ASSERT_EQ(b.size(), 26u);
    // 16 header bytes, 8 for the name, its NUL and the list's final NUL make 26; the explicit
    // length 10 keeps both NULs in the expected string.
    EXPECT_EQ(std::string(b.begin() + 16, b.end()), std::string("abcdefgh\0\0", 10));
    EXPECT_EQ(DragQueryFile(h, 0xFFFFFFFF, nullptr, 0), 1u);
    char buf[64];
    EXPECT_EQ(DragQueryFile(h, 0, buf, sizeof buf), 8u);
    EXPECT_STREQ(buf, "abcdefgh");
    DragFinish(h);
}

TEST(DropFileBlock, NamesFollowEachOtherAndEmptyNameOnlyGrowsByOne) {
    HGLOBAL h = AddDropFileMem(AddDropFileMem(NewDropFileMem(), "a"), "bc");
    auto b = BlockBytes(h);
    EXPECT_EQ(std::string(b.begin() + 16, b.end()), std::string("a\0bc\0\0", 6));

    // An empty name adds only its NUL and does not show up as a name; a later append must still
    // come out right after bc.
    h = AddDropFileMem(h, "");
    EXPECT_EQ(BlockBytes(h).size(), b.size() + 1);
    EXPECT_EQ(DragQueryFiles(h), (std::vector<std::string>{"a", "bc"}));
    h = AddDropFileMem(h, "d");
    EXPECT_EQ(DragQueryFiles(h), (std::vector<std::string>{"a", "bc", "d"}));
    DragFinish(h);
}

TEST(DropFileBlock, QueryCutsToBufferSize) {
    HGLOBAL h = AddDropFileMem(NewDropFileMem(), "/home/user/file.bas");
    char buf[5];
    // Five bytes hold four characters and the NUL; with no buffer the call returns the full
    // length, 19, and an index past the list returns 0.
    EXPECT_EQ(DragQueryFile(h, 0, buf, sizeof buf), 4u);
    EXPECT_STREQ(buf, "/hom");
    EXPECT_EQ(DragQueryFile(h, 0, nullptr, 0), 19u);
    EXPECT_EQ(DragQueryFile(h, 1, buf, sizeof buf), 0u);
    DragFinish(h);
}

TEST(DropFileBlock, ReadsTheWideTwentyByteForm) {
    // DROPFILES: names at 20, wide flag at 16; "a\u00e9" then "b", UTF-16LE.
    std::vector<uint8_t> b(20, 0);
    b[0] = 20;
    b[16] = 1;
    // Low byte first: 0x61 0x00 is a, and 0xE9 0x00 must come out as the UTF-8 pair C3 A9.
    for (int v : {int('a'), 0, 0xE9, 0, 0, 0, int('b'), 0, 0, 0, 0, 0}) b.push_back(uint8_t(v));
    HGLOBAL h = BlockFromBytes(b);
    EXPECT_EQ(DragQueryFiles(h), (std::vector<std::string>{"a\xC3\xA9", "b"}));
    DragFinish(h);

    std::vector<uint8_t> ansi(20, 0);
    // Byte 16 stays 0 here, so the same 20-byte header now introduces one-byte characters: the
    // flag, not the header size, decides.
    ansi[0] = 20;
    for (int v : {int('x'), 0, 0}) ansi.push_back(uint8_t(v));
    h = BlockFromBytes(ansi);
    EXPECT_EQ(DragQueryFiles(h), (std::vector<std::string>{"x"}));
    DragFinish(h);
}

TEST(DropFileBlock, MalformedBlocksNeverReadOutside) {
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<std::string> names;
    };
    auto cut = Header16();
    for (char c : std::string("abc")) cut.push_back(uint8_t(c));  // no NUL at all
    auto badOffset = Header16();
    badOffset[0] = 0xFF;
    badOffset[1] = 0xFF;
    auto wideOdd = std::vector<uint8_t>(20, 0);
    wideOdd[0] = 20;
    wideOdd[16] = 1;
    wideOdd.push_back('a');  // half a UTF-16 unit
    const Row rows[] = {
        {"too short for a header", Bytes({16, 0, 0}), {}},
        {"name cut by the end", cut, {"abc"}},
        {"offset past the end", badOffset, {}},
        {"wide list cut in a unit", wideOdd, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HGLOBAL h = BlockFromBytes(row.bytes);
        EXPECT_EQ(DragQueryFiles(h), row.names);
        // None of them ends in a final empty name, so nothing can be appended.
        EXPECT_EQ(AddDropFileMem(h, "x"), nullptr);
        EXPECT_EQ(BlockBytes(h), row.bytes);
        DragFinish(h);
    }
}

TEST(DropFileBlock, RefusesNamesWithNulAndListsPastTheLimit) {
    HGLOBAL h = NewDropFileMem();
    EXPECT_EQ(AddDropFileMem(h, std::string_view("a\0b", 3)), nullptr);
    std::string big(1024 * 1024, 'x');
    // grown moves on only after a successful append, so it still names the valid block when the
    // loop ends on null.
    HGLOBAL grown = h;
    int added = 0;
    while (HGLOBAL next = AddDropFileMem(grown, big)) {
        grown = next;
        ++added;
    }
    EXPECT_EQ(added, int(kMaxDropBlockSize / (big.size() + 1)));
    // The refused append left the list whole.
    EXPECT_EQ(DragQueryFile(grown, 0xFFFFFFFF, nullptr, 0), uint32_t(added));
    GlobalFree(grown);
}
