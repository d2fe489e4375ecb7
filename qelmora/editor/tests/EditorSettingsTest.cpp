#include "EditorSettings.h"

#include "AtomicFile.h"
#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using platform::SettingsList;
using namespace qelmora;

namespace {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qelmora-settings-XXXXXX").string();
        m_path = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    std::filesystem::path operator/(const char* name) const { return m_path / name; }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

SettingsList FromLines(std::initializer_list<const char*> lines) {
    SettingsList s;
    for (const char* l : lines) s.lines().emplace_back(l);
    return s;
}

}  // namespace

TEST(EditorSettingsTest, FirstRunFileHoldsEveryDefaultSorted) {
    SettingsList s;
    StoreFirstRunDefaults(s);
    UpgradeSettings(s, "/opt/suite/");
    StoreEditorLook(s, kColorBlack, 128, kColorWhite, "IPAGothic", 12, false, 700, 820, 10, 20);
    TempDir dir;
    SaveEditorSettings(s, dir / "qelmora.ini");
    const char* expected =
        "AutoIndent=1\r\n"
        "BtnKey1=1234567890-^[]\r\n"
        "BtnKey2=!\"#$%&'()=~@{}_\r\n"
        "BtnKey3=;:+*,./<>?LUDR\r\n"
        "BtnKey4=LUDRHEXTNS\r\n"
        "BtnKeySizeX=39\r\n"
        "BtnKeySizeY=40\r\n"
        "Ccz80Loader=clear200,&h84ff:%a1:bload\"%f\",r:%a2:clear200,&hcfff:stop\r\n"
        "CmdCtrlF1=xdg-open \"%f\" %g\r\n"
        "Color=0\r\n"
        "Dbscript=sqlx.pl\r\n"
        "Extmus=/opt/suite/mgsc/calvoro \"%f\" -t\r\n"
        "Extpl=perl \"%f\" %a\r\n"
        "FCharSet=128\r\n"
        "FColor=16777215\r\n"
        "FileMask=*.bas;*.ccz80;*.ccz80++;*.mus;*.txt;*.pl;*.g;*.g2\r\n"
        "FileMaskImg=*.jpg;*.gif;*.png;*.bmp\r\n"
        "FName=IPAGothic\r\n"
        "FormatDate=yyyy/MM/dd\r\n"
        "FormatTime=hh:mm:ss\r\n"
        "FSize=12\r\n"
        "FtpDefault=0\r\n"
        "FtpServer0=my ftp||||||\r\n"
        "FuncJump=sub|void|int|char|public|\r\n"
        "Height=820\r\n"
        "KeyAlt1=Example|ABCDE|FGHIJK\r\n"
        "KeyAlt2=(SelTextExample value=%SELTEXT%)\r\n"
        "KeyAlt3=(ClipExample value=%CLIP%)\r\n"
        "KeyAlt4=(InputExample value=%INPUT%)\r\n"
        "Left=10\r\n"
        "ListBoxFontSize=10\r\n"
        "ListBoxH2=200\r\n"
        "ListBoxW2=235\r\n"
        "ListBoxW=8\r\n"
        "ListBoxX=3\r\n"
        "ListBoxY=17\r\n"
        "RetcodeEUC=Unix\r\n"
        "RetcodeJIS=Unix\r\n"
        "RetcodeSJIS=Win\r\n"
        "RetcodeUnicode=Win\r\n"
        "RetcodeUTF8=Win\r\n"
        "strKeisan=*2\r\n"
        "Top=20\r\n"
        "Ver=109\r\n"
        "Width=700\r\n"
        "WinScpMod=755\r\n"
        "Wrap=0\r\n";
    EXPECT_EQ(platform::ReadFileBytes(dir / "qelmora.ini").value_or("<missing>"), expected);
    struct stat st {};
    ASSERT_EQ(stat((dir / "qelmora.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(EditorSettingsTest, UpgradeTable) {
    struct Row {
        const char* name;
        SettingsList before;
        const char* key;
        const char* expected;
    };
    const Row rows[] = {
        {"own key row kept when ListBoxY is set",
         FromLines({"ListBoxY=17", "BtnKey1=abc", "Ver=109"}), "BtnKey1", "abc"},
        {"key row restored without ListBoxY", FromLines({"BtnKey1=abc", "Ver=109"}), "BtnKey1",
         "1234567890-^[]"},
        {"version 108 replaces the mask", FromLines({"ListBoxY=17", "FileMask=*.x", "Ver=108"}),
         "FileMask", "*.bas;*.ccz80;*.ccz80++;*.mus;*.txt;*.pl;*.g;*.g2"},
        {"version 109 keeps the mask", FromLines({"ListBoxY=17", "FileMask=*.x", "Ver=109"}),
         "FileMask", "*.x"},
        {"missing version upgrades", FromLines({"ListBoxY=17", "FileMask=*.x"}), "FileMask",
         "*.bas;*.ccz80;*.ccz80++;*.mus;*.txt;*.pl;*.g;*.g2"},
        {"non-numeric version reads as 0", FromLines({"ListBoxY=17", "Extmus=x", "Ver=abc"}),
         "Extmus", "/s/mgsc/calvoro \"%f\" -t"},
        {"version is always 109 afterwards", FromLines({"Ver=abc"}), "Ver", "109"},
        {"a newer version is brought to 109", FromLines({"ListBoxY=17", "FileMask=*.x", "Ver=110"}),
         "FileMask", "*.x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SettingsList s = row.before;
        UpgradeSettings(s, "/s/");
        EXPECT_EQ(s.value(row.key), row.expected);
    }
}

TEST(EditorSettingsTest, MusicTemplateQuotesASuiteFolderWithABlank) {
    struct Row {
        const char* name;
        SettingsList before;
        const char* expected;
    };
    const Row rows[] = {
        {"first run", SettingsList(), "\"/my suite/mgsc/calvoro\" \"%f\" -t"},
        {"old unquoted default replaced",
         FromLines({"ListBoxY=17", "Ver=109", "Extmus=/my suite/mgsc/calvoro \"%f\" -t"}),
         "\"/my suite/mgsc/calvoro\" \"%f\" -t"},
        {"the user's own template kept", FromLines({"ListBoxY=17", "Ver=109", "Extmus=mycalvoro %f"}),
         "mycalvoro %f"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SettingsList s = row.before;
        if (s.lines().empty()) StoreFirstRunDefaults(s);
        UpgradeSettings(s, "/my suite/");
        EXPECT_EQ(s.value("Extmus"), row.expected);
    }
}

TEST(EditorSettingsTest, UnknownLinesKeepTheirTextAndLowerCaseNamesAreRewritten) {
    SettingsList s = FromLines({"zzUnknown=keep me", "color=255", "Ver=109", "ListBoxY=17"});
    UpgradeSettings(s, "/s/");
    EXPECT_EQ(ReadEditorLook(s).color, 255);
    StoreEditorLook(s, 1, 2, 3, "F", 4, true, 5, 6, 7, 8);
    EXPECT_EQ(s.lines()[1], "Color=1");  // in place, in the storing call's letter case
    TempDir dir;
    SaveEditorSettings(s, dir / "q.ini");
    SettingsList back;
    ASSERT_TRUE(back.load(dir / "q.ini"));
    EXPECT_EQ(back.value("zzUnknown"), "keep me");
    EXPECT_EQ(back.lines().back(), "zzUnknown=keep me");
}

TEST(EditorSettingsTest, LookStopsAtTheFirstUnreadableKey) {
    SettingsList s = FromLines({"Color=5", "FCharSet=128", "FColor=x", "FSize=10", "Width=1"});
    EditorLook look = ReadEditorLook(s);
    EXPECT_EQ(look.color, 5);
    EXPECT_EQ(look.charSet, 128);
    EXPECT_FALSE(look.fontColor);
    EXPECT_FALSE(look.fontSize);
    EXPECT_FALSE(look.complete);

    SettingsList noColor = FromLines({"FCharSet=128", "Wrap=1"});
    EXPECT_FALSE(ReadEditorLook(noColor).color);
    EXPECT_FALSE(ReadEditorLook(noColor).wrap);

    SettingsList all = FromLines({"Color=-16777211", "FCharSet=1", "FColor=0", "FName=Mono", "FSize=9",
                                  "Wrap=1", "Width=640", "Height=480", "Left=-4", "Top=+3"});
    EditorLook full = ReadEditorLook(all);
    EXPECT_TRUE(full.complete);
    EXPECT_EQ(full.color, -16777211);
    EXPECT_EQ(full.fontName, "Mono");
    EXPECT_EQ(full.wrap, true);
    EXPECT_EQ(full.left, -4);
    EXPECT_EQ(full.top, 3);
}

TEST(EditorSettingsTest, WholeNumbers) {
    struct Row {
        const char* text;
        std::optional<int> value;
    };
    const Row rows[] = {{"0", 0},         {"109", 109},       {"-12", -12},          {"+7", 7},
                        {"", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt}, {"1a", std::nullopt},
                        {"$10", std::nullopt}, {"99999999999", std::nullopt}, {"-", std::nullopt}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ParseWholeNumber(row.text), row.value);
    }
}

TEST(EditorSettingsTest, ALineBreakInAValueCannotSplitTheFile) {
    SettingsList s;
    s.setValue("KeyAlt5", "one\r\ntwo\nthree");
    s.setValue("A", "1");
    TempDir dir;
    SaveEditorSettings(s, dir / "q.ini");
    EXPECT_EQ(platform::ReadFileBytes(dir / "q.ini").value_or(""), "A=1\r\nKeyAlt5=one  two three\r\n");
}

TEST(EditorSettingsTest, ExistingLooseFileBecomesPrivate) {
    TempDir dir;
    platform::WriteFileAtomic(dir / "q.ini", "A=1\r\n");
    chmod((dir / "q.ini").c_str(), 0644);
    SettingsList s;
    s.setValue("Dbpasswd", "scrambled");
    SaveEditorSettings(s, dir / "q.ini");
    struct stat st {};
    ASSERT_EQ(stat((dir / "q.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(EditorSettingsTest, FailedSaveThrowsAndKeepsTheOldFile) {
    TempDir dir;
    const std::filesystem::path target = dir.path() / "q.ini";
    std::ofstream(target, std::ios::binary) << "Old=1\r\n";
    SettingsList s;
    s.setValue("New", "1");
    FileSizeLimit limit(0);
    EXPECT_THROW(SaveEditorSettings(s, target), std::runtime_error);
    EXPECT_EQ(platform::ReadFileBytes(target).value_or(""), "Old=1\r\n");
}
