/*
 * Writes small settings files, loads them with FileSettings and checks the values, the reported
 * problems and the text saved again. Changes pass through three steps: load() reads the file,
 * store() takes over a changed copy of view(), and save() writes the lines out. The last test
 * covers SplitToList on its own.
 */
#include "FileSettings.h"

#include "AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace dorvane {
namespace {

namespace fs = std::filesystem;

class FileSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together give each test a folder of its own, also when several
        // run at once.
        dir = fs::temp_directory_path() / ("dorvane_settings_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = dir / "dorvan.ini";
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& text) { platform::WriteFileAtomic(path, text); }
    // Needs an existing file: the optional is dereferenced without a check.
    std::string read() { return *platform::ReadFileBytes(path); }
    fs::path dir, path;
};

TEST_F(FileSettingsTest, FirstStartWritesDefaultsForEveryRequiredKey) {
    FileSettings s;
    s.load(path);
    EXPECT_FALSE(s.existed());
    EXPECT_TRUE(s.problems().empty());
    EXPECT_EQ(s.view().maxFiles, 200);
    EXPECT_EQ(s.view().buttonSize, 72);
    // Storing the unchanged defaults is what a first start does. The second object then proves
    // that they reached the file and load without complaint.
    s.store(s.view());
    s.save(path);
    FileSettings again;
    again.load(path);
    EXPECT_TRUE(again.existed());
    EXPECT_TRUE(again.problems().empty());
    for (const char* key : {"Width", "Height", "Left", "Top", "Sort", "DirWidth", "FCharset", "FColor", "FHeight",
                            "FSize", "BGColor", "MaxFiles", "ButtonSize", "DefaultApp"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(again.value(key).empty());
    }
    EXPECT_EQ(again.value("DefaultApp"), FileSettings::DefaultAppDefault());
}

TEST_F(FileSettingsTest, BadValuesAreReportedAndReplacedByDefaults) {
    struct Row {
        const char* line;
        const char* key;
        // A pointer to the member to check, so one loop can serve settings held in different
        // fields.
        int ViewSettings::*field;
        int expected;
    } rows[] = {
        {"Width=abc", "Width", &ViewSettings::width, ViewSettings{}.width},
        {"MaxFiles=0", "MaxFiles", &ViewSettings::maxFiles, 200},
        {"MaxFiles=-5", "MaxFiles", &ViewSettings::maxFiles, 200},
        {"Sort=7", "Sort", &ViewSettings::sort, 0},
        {"ButtonSize=12px", "ButtonSize", &ViewSettings::buttonSize, 72},
        {"BGColor=", "BGColor", &ViewSettings::bgColor, ViewSettings{}.bgColor},  // missing: default, no message
        {"MaxFiles=350", "MaxFiles", &ViewSettings::maxFiles, 350},
        {"FColor=-16777208", "FColor", &ViewSettings::fColor, -16777208},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.line);
        // The file holds just this one line, so at most one problem can come up.
        write(std::string(r.line) + "\r\n");
        FileSettings s;
        s.load(path);
        EXPECT_EQ(s.view().*(r.field), r.expected);
        std::string text = r.line;
        // Marks the rows that must load without a message: an empty value, which counts as
        // missing, and the two valid numbers. "12px" is a problem as a whole and is not read as
        // 12.
        bool good = text.back() == '=' || text == "MaxFiles=350" || text.starts_with("FColor");
        EXPECT_EQ(s.problems().size(), good ? 0u : 1u);
        if (!good) {
            EXPECT_NE(s.problems()[0].find(r.key), std::string::npos);
        }
        // The text form is corrected along with the number: after "MaxFiles=-5", value() gives
        // "200".
        EXPECT_EQ(s.value(r.key), std::to_string(r.expected));
    }
}

TEST_F(FileSettingsTest, FamiliesAndUnknownLinesKeepTheirPlace) {
    write("; my own note\r\n"
          "Extbas=%appdir../qelmora %file\r\n"
          "PopEdit=Ctrl+E,kate,1\r\n"
          "PopTools|Zip=,zip %file,1\r\n"
          "Go1=/work/proj\r\n"
          "Go3=/skipped\r\n"
          "Msk1=*.bas;*.asm\r\n"
          "Width=700\r\n"
          "Icobas=2\r\n"
          "Icoxyz=99\r\n"
          "Mystery=keep me\r\n");
    FileSettings s;
    s.load(path);
    auto pops = s.family("Pop");
    ASSERT_EQ(pops.size(), 2u);
    // The prefix is cut off and the rest of the key kept, '|' included.
    EXPECT_EQ(pops[1].first, "Tools|Zip");
    EXPECT_EQ(pops[1].second, ",zip %file,1");
    // Numbering ends at the first gap: there is no Go2, so Go3 is not returned although its line
    // stays in the file.
    EXPECT_EQ(s.numbered("Go"), std::vector<std::string>{"/work/proj"});
    EXPECT_EQ(s.numbered("Msk"), std::vector<std::string>{"*.bas;*.asm"});
    EXPECT_EQ(s.iconFor("bas"), 2);
    EXPECT_EQ(s.iconFor("xyz"), 1);  // out of range: the plain icon
    EXPECT_EQ(s.iconFor(""), 1);

    ViewSettings v = s.view();
    v.width = 640;
    v.mask = "";
    s.store(v);
    s.save(path);
    std::string text = read();
    EXPECT_TRUE(text.starts_with("; my own note\r\nExtbas=%appdir../qelmora %file\r\n")) << text;
    // Width changes where it stands, and the lines around it keep their order, even the unknown
    // one and the icon number that is out of range.
    EXPECT_NE(text.find("Go3=/skipped\r\nMsk1=*.bas;*.asm\r\nWidth=640\r\nIcobas=2\r\nIcoxyz=99\r\nMystery=keep me\r\n"),
              std::string::npos) << text;
    EXPECT_EQ(text.find("Mask="), std::string::npos);  // an empty mask removes its line

    // Works on the prefix and not on the numbering, so it also removes Go3 behind the gap.
    s.deleteWithPrefix("Go");
    EXPECT_TRUE(s.numbered("Go").empty());
    EXPECT_EQ(s.value("Go3"), "");
}

// n separators give n + 1 parts: "a;b;" has two and gives three, and an empty text gives one empty
// part. The 300 letters show that a long part is not cut.
TEST(SplitToListTest, KeepsTheLastPartEvenWhenEmpty) {
    EXPECT_EQ(SplitToList("a;b", ';'), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitToList("a;b;", ';'), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(SplitToList("", ';'), (std::vector<std::string>{""}));
    EXPECT_EQ(SplitToList(std::string(300, 'x'), ';').front().size(), 300u);
}

}  // namespace
}  // namespace dorvane
