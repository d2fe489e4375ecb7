#include "AtomicFile.h"
#include "SettingsList.h"
#include "TestDir.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(SettingsList, LookupIgnoresCaseAndTheFirstLineCounts) {
    SettingsList s;
    s.setText("Extbas=one\r\nEXTBAS=two\r\nNoEquals\r\nEmpty=\r\n");
    EXPECT_EQ(s.value("extbas"), "one");
    EXPECT_EQ(s.value("Empty"), "");
    EXPECT_TRUE(s.contains("empty"));
    EXPECT_EQ(s.value("NoEquals"), "");
    EXPECT_EQ(s.value("missing"), "");

    s.setValue("EXTBAS", "three");
    EXPECT_EQ(s.lines()[0], "EXTBAS=three");
    EXPECT_EQ(s.lines()[1], "EXTBAS=two");
    s.setValue("extbas", "");  // deletes the first one only
    EXPECT_EQ(s.value("Extbas"), "two");
    s.setValue("Multi", "a\r\nb\nc");
    EXPECT_EQ(s.value("Multi"), "a  b c");
}

TEST(SettingsList, RoundTripKeepsUnknownLinesInPlace) {
    TestDir dir;
    const std::string original = "Zeta=1\r\nsomething odd\r\nAlpha=a=b\r\nKeep=me\r\n";
    WriteFileAtomic(dir / "x.ini", original);
    SettingsList s;
    ASSERT_TRUE(s.load(dir / "x.ini"));
    EXPECT_EQ(s.value("alpha"), "a=b");
    s.setValue("Alpha", "c");
    s.setValue("New", "n");
    s.save(dir / "x.ini");
    EXPECT_EQ(*ReadFileBytes(dir / "x.ini"), "Zeta=1\r\nsomething odd\r\nAlpha=c\r\nKeep=me\r\nNew=n\r\n");

    s.save(dir / "x.ini", SettingsList::Sorted);
    EXPECT_EQ(*ReadFileBytes(dir / "x.ini"), "Alpha=c\r\nKeep=me\r\nNew=n\r\nsomething odd\r\nZeta=1\r\n");
}

TEST(SettingsList, ReadsLfFilesAndShiftJisFiles) {
    TestDir dir;
    WriteFileAtomic(dir / "lf.ini", "a=1\nb=2");
    // "dirDB=ゲーム" in Shift_JIS: not valid UTF-8, so decoded as Shift_JIS.
    WriteFileAtomic(dir / "sjis.ini", "dirDB=\x83\x51\x81\x5B\x83\x80\r\n");
    SettingsList s;
    ASSERT_TRUE(s.load(dir / "lf.ini"));
    EXPECT_EQ(s.value("b"), "2");
    ASSERT_TRUE(s.load(dir / "sjis.ini"));
    EXPECT_EQ(s.value("dirDB"), "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0");
    EXPECT_FALSE(s.load(dir / "missing.ini"));
    EXPECT_TRUE(s.lines().empty());
}

TEST(SettingsList, OneDamagedLineLeavesTheUtf8LinesOfAFileAsTheyAre) {
    TestDir dir;
    // The editor's own UTF-8 file with one stray byte; legacy Shift_JIS lines beside it.
    struct Row {
        const char* name;
        std::string line;
        std::string value;
    } rows[] = {
        {"UTF-8 Japanese", "KeyAlt6=\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
        {"UTF-8 path", "dirDB=/home/\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0/", "/home/\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0/"},
        {"Shift_JIS kanji", "KeyAlt1=\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"},
        // Half-width katakana pairs that happen to read as two-byte UTF-8 ("ﾃｽ").
        {"Shift_JIS half-width katakana", "KeyAlt2=\xC3\xBD", "\xEF\xBE\x83\xEF\xBD\xBD"},
        {"the damaged line", "KeyAlt5=ok\xFF", "ok?"},
    };
    std::string file;
    for (const Row& row : rows) file += row.line + "\r\n";
    WriteFileAtomic(dir / "x.ini", file);
    SettingsList s;
    ASSERT_TRUE(s.load(dir / "x.ini"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(s.value(NameOf(row.line)), row.value);
    }
}

TEST(SettingsList, FailedSaveLeavesTheOldFile) {
    TestDir dir;
    SettingsList s;
    s.setValue("a", "1");
    std::filesystem::create_directory(dir / "ini");  // a folder where the file should be
    EXPECT_THROW(s.save(dir / "ini"), std::runtime_error);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "ini"));
    EXPECT_THROW(s.save(dir / "nofolder" / "x.ini"), std::runtime_error);
    int leftovers = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) leftovers += e.path().filename() != "ini";
    EXPECT_EQ(leftovers, 0);
}

TEST(Utf8Check, RejectsWhatIsNotUtf8) {
    EXPECT_TRUE(IsValidUtf8("plain \xE3\x81\x82"));
    EXPECT_FALSE(IsValidUtf8("\x82\xA0"));     // Shift_JIS hiragana
    EXPECT_FALSE(IsValidUtf8("\xE3\x81"));     // cut at the end
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));     // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80")); // surrogate
}

TEST(SettingsList, AFileThatCannotBeReadSaysWhy) {
    TestDir dir;
    std::filesystem::create_directory(dir / "folder.ini");
    SettingsList s;
    std::string why;
    EXPECT_FALSE(s.load(dir / "folder.ini", &why));
    EXPECT_EQ(why, "not a regular file");
    EXPECT_FALSE(s.load(dir / "missing.ini", &why));
    EXPECT_EQ(why, "No such file or directory");
}
