#include "ConsoleText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace qelmora;

TEST(DecodeConsoleOutput, TurnsCapturedBytesIntoShownText) {
    struct Row {
        const char* name;
        std::string bytes;
        const char* encodingName;
        bool kanji;
        std::string shown;
    } rows[] = {
        {"NUL does not cut the rest", std::string("ab\0cd\0\r\nef", 10), "SJIS", false, "ab cd \r\nef"},
        {"CR CR LF", "a\r\r\nb\r\r\n", "SJIS", false, "a \r\nb \r\n"},
        {"UTF-8 from a Linux tool", "エラー: x\n", "SJIS", false, "\x83\x47\x83\x89\x81\x5b: x\n"},
        {"Shift_JIS stays", "\x83\x47\x83\x89\x81\x5b", "SJIS", false, "\x83\x47\x83\x89\x81\x5b"},
        {"EUC with kanji ticked", "\xa4\xa2\xa4\xa4", "EUC", true, "\x82\xa0\x82\xa2"},
        {"JIS with kanji ticked", "\x1b$B$\"\x1b(B", "JIS", true, "\x82\xa0"},
        {"UTF-8 also with kanji on an UTF8 tab", "あ", "UTF8", true, "\x82\xa0"},
        {"EUC unticked is left", "\xa4\xa2", "EUC", false, "\xa4\xa2"},
        {"NUL inside EUC keeps the rest", std::string("\xa4\xa2\0\xa4\xa4", 5), "EUC", true,
         "\x82\xa0 \x82\xa2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DecodeConsoleOutput(row.bytes, row.encodingName, row.kanji), row.shown);
    }
}

TEST(NextExportPath, SkipsNumbersWithACsvOrCstFile) {
    auto dir = std::filesystem::temp_directory_path() / "qelmora-export-test";
    std::filesystem::create_directories(dir);
    std::string folder = dir.string() + "/";
    std::ofstream(folder + "temp1.csv") << "";
    std::ofstream(folder + "temp2.cst") << "";
    EXPECT_EQ(NextExportPath(folder), folder + "temp3.csv");
    std::filesystem::remove_all(dir);
}

TEST(ExportText, WritesTheSystemCodePageWithCrLf) {
    EXPECT_EQ(ExportText("\x82\xa0\r\nb"), "あ\r\nb\r\n");
}
