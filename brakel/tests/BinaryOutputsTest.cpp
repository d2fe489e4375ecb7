#include "BinaryOutputs.h"

#include "AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace brakel {
namespace {

std::string Hex(std::string_view bytes) {
    std::string out;
    char buf[4];
    for (unsigned char c : bytes) {
        snprintf(buf, sizeof buf, "%s%02X", out.empty() ? "" : " ", c);
        out += buf;
    }
    return out;
}

TEST(BinaryOutputsTest, BloadHeaderTable) {
    struct Row {
        const char* name;
        uint16_t start;
        size_t size;
        const char* header;
    } rows[] = {
        {"100 bytes at 8000", 0x8000, 100, "FE 00 80 63 80 00 80"},
        {"empty binary ends one below", 0x8500, 0, "FE 00 85 FF 84 00 85"},
        {"one byte", 0xC000, 1, "FE 00 C0 00 C0 00 C0"},
        {"end wraps past FFFF", 0xC000, 16385, "FE 00 C0 00 00 00 C0"},
        {"exactly to FFFF", 0xF000, 0x1000, "FE 00 F0 FF FF 00 F0"},
        {"at zero, empty", 0x0000, 0, "FE 00 00 FF FF 00 00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string binary(row.size, '\x5A');
        const std::string file = MakeBloadFile(row.start, binary);
        ASSERT_EQ(file.size(), row.size + 7);
        EXPECT_EQ(Hex(file.substr(0, 7)), row.header);
        EXPECT_EQ(file.substr(7), binary);
    }
}

TEST(BinaryOutputsTest, ParseOrgScansLikePercentX) {
    struct Row {
        const char* text;
        int expected;  // -1: no address
    } rows[] = {{"8000", 0x8000}, {"c000", 0xC000}, {"  4000", 0x4000}, {"0x8500", 0x8500}, {"85zz", 0x85},
                {"", -1},        {"zz", -1},        {"0x", 0},          {"#8000", -1},      {"12345", 0x2345}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        auto org = ParseOrg(row.text);
        if (row.expected < 0)
            EXPECT_FALSE(org.has_value());
        else
            EXPECT_EQ(org, std::optional<uint16_t>(uint16_t(row.expected)));
    }
}

TEST(BinaryOutputsTest, RomImagePaddedOrCut) {
    EXPECT_EQ(MakeRomImage(std::string(10000, 'a'), 16384), std::string(10000, 'a') + std::string(6384, '\0'));
    EXPECT_EQ(MakeRomImage(std::string(20000, 'b'), 16384), std::string(16384, 'b'));
    EXPECT_EQ(MakeRomImage(std::string(16384, 'c'), 16384), std::string(16384, 'c'));
    EXPECT_EQ(MakeRomImage("", 8), std::string(8, '\0'));
}

class BinaryFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("brakel-bin-" + std::to_string(getpid()) + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(BinaryFiles, BloadHeaderKeepsTheCompilersFileUnderOrg) {
    const std::string first(100, '\x01'), second(3, '\x02');
    platform::WriteFileAtomic(dir / "game.bin", first);
    WriteBloadHeader(dir / "game.bin", dir / "game.org", 0x8000);
    EXPECT_EQ(*platform::ReadFileBytes(dir / "game.org"), first);
    EXPECT_EQ(*platform::ReadFileBytes(dir / "game.bin"), MakeBloadFile(0x8000, first));
    // A second build replaces the first one's ".org" file.
    platform::WriteFileAtomic(dir / "game.bin", second);
    WriteBloadHeader(dir / "game.bin", dir / "game.org", 0x8000);
    EXPECT_EQ(*platform::ReadFileBytes(dir / "game.org"), second);
    EXPECT_EQ(platform::ReadFileBytes(dir / "game.bin")->size(), 10u);
}

TEST_F(BinaryFiles, MissingBinaryIsAnErrorAndKeepsTheOldOrg) {
    platform::WriteFileAtomic(dir / "game.org", "old");
    EXPECT_THROW(WriteBloadHeader(dir / "game.bin", dir / "game.org", 0x8000), std::runtime_error);
    EXPECT_EQ(*platform::ReadFileBytes(dir / "game.org"), "old");
}

TEST_F(BinaryFiles, RomImageBesideTheBinary) {
    platform::WriteFileAtomic(dir / "game.bin", std::string(10, 'x'));
    EXPECT_EQ(WriteRomImage(dir / "game.bin", 32), dir / "game.rom");
    EXPECT_EQ(platform::ReadFileBytes(dir / "game.rom")->size(), 32u);
    try {
        WriteRomImage(dir / "none.bin", 32);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("file not found!", 0), 0u);
    }
}

TEST(BinaryOutputsTest, WithExtension) {
    EXPECT_EQ(WithExtension("/a/b.c/game.bin", ".COM"), fs::path("/a/b.c/game.COM"));
    EXPECT_EQ(WithExtension("game", ".org"), fs::path("game.org"));
}

}  // namespace
}  // namespace brakel
