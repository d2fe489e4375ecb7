#include "OptionFields.h"

#include "CommandLine.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qelmora;

TEST(OptionFields, ExtensionsAreTheExtLinesInListOrder) {
    platform::SettingsList settings;
    settings.setText("Extpl=perl \"%f\" %a\r\nColor=0\r\nExtbas=brakel\r\nextlower=x\r\nEXTupper=y\r\n"
                     "Extmus=calvoro \"%f\"\r\nExtccz80++=c\r\n");
    EXPECT_EQ(ExtensionsWithCommands(settings), (std::vector<std::string>{"pl", "bas", "mus", "ccz80++"}));
}

TEST(OptionFields, ExtensionsThatCannotNameAKeyAreRefused) {
    struct Row {
        const char* extension;
        bool refused;
    };
    const Row rows[] = {
        {"bas", false},   {"ccz80++", false}, {"g2", false},  {"tar.gz", false}, {"ｂａｓ", false},
        {"b=s", true},    {"=", true},        {"b s", true},  {" bas", true},    {"bas ", true},
        {"b\ns", true},   {"bas\r", true},    {"b\ts", true}, {"b\x7fs", true},  {"b\x01s", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.extension);
        EXPECT_EQ(!ExtensionRefusal(row.extension).empty(), row.refused);
    }
}

TEST(OptionFields, FuncJumpKeepsItsClosingBar) {
    struct Row {
        const char* stored;
        const char* shown;
        const char* storedBack;  // unchanged field, after OK
    };
    const Row rows[] = {
        {"sub|void|int|char|public|", "sub|void|int|char|public", "sub|void|int|char|public|"},
        {"sub|void|", "sub|void", "sub|void|"},
        // Written by hand without the bar: shown whole, stored with it.
        {"sub|void", "sub|void", "sub|void|"},
        {"|", "", "|"},
        {"", "", "|"},
        {"sub||", "sub|", "sub||"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        EXPECT_EQ(FuncJumpShown(row.stored), row.shown);
        EXPECT_EQ(FuncJumpStored(FuncJumpShown(row.stored)), row.storedBack);
    }
}

// The command a browsed program gets splits back into that program, the file and the
// arguments, whatever the path holds.
TEST(OptionFields, BrowsedProgramIsOneArgumentOfItsCommand) {
    const std::vector<platform::Placeholder> values = {{"%f", "/w/a b.bas"}, {"%a", "-x -y", true}};
    for (const std::string path : {"/usr/bin/ed", "/opt/my tools/ed", "/opt/a;b/ed", "/opt/x\ty/ed"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(platform::ExpandCommandTemplate(BrowsedCommand(path), values),
                  (std::vector<std::string>{path, "/w/a b.bas", "-x", "-y"}));
    }
    EXPECT_EQ(BrowsedCommand("/usr/bin/ed"), "/usr/bin/ed \"%f\" %a");
    EXPECT_THROW(BrowsedCommand("/opt/\"q\"/ed"), std::invalid_argument);
}
