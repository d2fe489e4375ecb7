/*
 * Checks that export names skip numbers already taken and that exported lines end in CRLF, the
 * last one included.
 */
#include "ConsoleText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace qelmora;

// Either extension blocks a number: temp1.csv and temp2.cst together lead to temp3.csv.
TEST(NextExportPath, SkipsNumbersWithACsvOrCstFile) {
    auto dir = std::filesystem::temp_directory_path() / "qelmora-export-test";
    std::filesystem::create_directories(dir);
    std::string folder = dir.string() + "/";
    std::ofstream(folder + "temp1.csv") << "";
    std::ofstream(folder + "temp2.cst") << "";
    EXPECT_EQ(NextExportPath(folder), folder + "temp3.csv");
    std::filesystem::remove_all(dir);
}

TEST(ExportText, WritesTheShownTextWithCrLf) {
    EXPECT_EQ(ExportText("髙橋\nb"), "髙橋\r\nb\r\n");
}
