#include "TemplateText.h"

#include "FolderTree.h"
#include "TestDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace qelmora;

TEST(TemplateTextTest, LinesJoinedWithCrLfLosingTrailingControlsAsShiftJis) {
    struct Row {
        const char* name;
        std::string file;
        std::string text;
    } rows[] = {
        {"two empty lines at the end", "a\r\nb\r\n\r\n\r\n", "a\r\nb"},
        {"LF and CR lines", "a\nb\rc\n", "a\r\nb\r\nc"},
        {"a trailing blank stays", "a \n", "a "},
        {"trailing TABs go", "a\t\t\n\t", "a"},
        {"UTF-8 becomes Shift_JIS", "ポ|\n", "\x83\x7c|"},
        {"Shift_JIS stays", "\x83\x7c\r\n", "\x83\x7c"},
        {"only controls", "\r\n\t\r\n", ""},
    };
    TestDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dir.write("t.txt", row.file);
        std::string why;
        EXPECT_EQ(TemplateText((dir / "t.txt").string(), why), row.text);
        EXPECT_EQ(why, "");
    }
}

TEST(TemplateTextTest, AFileWithNulBytesGivesNoText) {
    using namespace std::string_literals;
    struct Row {
        const char* name;
        std::string file;
    } rows[] = {
        {"one NUL inside a line", "ab\0cd\r\n"s},
        {"UTF-16 text", "\xff\xfe" "a\0b\0\r\0\n\0"s},
        {"a NUL that the trailing controls would drop", "text\r\n\0"s},
        {"the head of a ROM image", "AB\x10\x40\0\0\0\0"s},
    };
    TestDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dir.write("t.bin", row.file);
        std::string why;
        EXPECT_EQ(TemplateText((dir / "t.bin").string(), why), std::nullopt);
        EXPECT_EQ(why, "is no text file (it holds NUL bytes)");
    }
}

TEST(TemplateTextTest, ControlBytesThatNoTextHasGiveNoText) {
    struct Row {
        const char* name;
        std::string file;
        std::optional<std::string> text;
        std::string why;
    } rows[] = {
        {"a bell", "a\x07" "b\r\n", std::nullopt, "is no text file (it holds the control byte 0x07)"},
        {"DEL", "a\x7f", std::nullopt, "is no text file (it holds the control byte 0x7F)"},
        {"a form feed and a JIS text's escapes stay", "\x1b$B$\"\x1b(B\fx", "\x1b$B$\"\x1b(B\fx", ""},
        {"the DOS end mark goes with the trailing controls", "10 END\r\n\x1a", "10 END", ""},
    };
    TestDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dir.write("t.txt", row.file);
        std::string why;
        EXPECT_EQ(TemplateText((dir / "t.txt").string(), why), row.text);
        EXPECT_EQ(why, row.why);
    }
}

TEST(TemplateTextTest, AFileAboveTheLargestIsRefusedUnread) {
    TestDir dir;
    // Sparse: reading it would take a moment and its size in memory.
    dir.write("huge.txt", "");
    ASSERT_EQ(truncate((dir / "huge.txt").c_str(), off_t(kLargestTemplate) + 1), 0);
    std::string why;
    EXPECT_FALSE(TemplateText((dir / "huge.txt").string(), why));
    EXPECT_EQ(why, "is larger than 32 MB (33554433 bytes)");
}

TEST(TemplateTextTest, NoTextFromWhatIsNoReadableFile) {
    TestDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::string why;
    EXPECT_FALSE(TemplateText((dir / "missing.txt").string(), why));
    EXPECT_EQ(why, "cannot be opened");
    EXPECT_FALSE(TemplateText(dir.path().string(), why));
    EXPECT_FALSE(TemplateText((dir / "fifo").string(), why));  // would block the editor
}

TEST(TemplateTextTest, ShippedTemplatesAreThereAndTheRomHeaderAssembles) {
    const std::string folder = std::string(SUITE_DIR) + "/template/";
    std::vector<std::string> names;
    for (const platform::FolderEntry& e : platform::ListFolder(folder)) {
        names.push_back(e.name);
        if (e.isFolder)
            for (const platform::FolderEntry& c : platform::ListFolder(e.path)) names.push_back(e.name + "/" + c.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"html", "html/page.html", "msx_basic.bas", "z80",
                                               "z80/bload_binary.asm", "z80/rom_header.asm"}));
    // pasmo is the assembler the header is written for.
    TestDir dir;
    const std::string rom = (dir / "rom.rom").string();
    const std::string command = "pasmo --bin " + folder + "z80/rom_header.asm " + rom + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(rom, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 16384u);
    EXPECT_EQ(bytes.substr(0, 2), "AB");
    const int init = static_cast<unsigned char>(bytes[2]) | static_cast<unsigned char>(bytes[3]) << 8;
    EXPECT_GE(init, 0x4010);
    EXPECT_LT(init, 0x8000);
}
