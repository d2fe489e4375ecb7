/*
 * Checks how WriteBuildTemplates turns plain settings into stored command templates, and how
 * ExpandRunTemplate later turns those into argument lists. Writing fills in the tool paths and
 * options but leaves placeholders such as %f, %d and %g for the expansion at run time. The
 * emulator's file name decides EmuKind and which disk argument goes into Extbas. Templates are a
 * snapshot: a changed setting reaches them only when they are written again.
 */
#include "BuildTemplates.h"
#include "CommandTemplate.h"

#include <gtest/gtest.h>

using namespace qelmora;
using Args = std::vector<std::string>;

namespace {

// Extbas and EmuKind are not set here, so what a test reads from them comes from
// WriteBuildTemplates alone.
platform::SettingsList MsxSettings(const std::string& emulator) {
    platform::SettingsList s;
    s.setValue("MSXEmulator", emulator);
    s.setValue("DirAsDisk", "/suite/openmsxdir");
    s.setValue("Machine", "-machine C-BIOS_MSX2");
    s.setValue("DragDsk", "0");
    s.setValue("Ccz80", "/opt/ccz80/bin/ccz80");
    s.setValue("Ccz80Org", "8500");
    s.setValue("Ccz80Include", "/opt/ccz80/include;/opt/ccz80/systems/msx/include");
    s.setValue("Ccz80p", "/opt/ccz80pp/bin/ccz80++");
    s.setValue("Ccz80pPath", "/opt/ccz80pp/classes/msx");
    s.setValue("Extmus", "calvoro %f");
    return s;
}

}  // namespace

TEST(BuildTemplates, OpenMsxTemplatesAsStored) {
    auto s = MsxSettings("/opt/openMSX/bin/openmsx");
    // The blank in this folder puts quotes around the program paths; with "/suite/" in the next
    // test the launcher path stays bare.
    WriteBuildTemplates(s, "/my suite/");
    EXPECT_EQ(s.value("EmuKind"), "1");
    EXPECT_EQ(s.value("Extbas"),
              "\"/my suite/brakel/brakel\" \"infile=%f\" \"outdir=/suite/openmsxdir\" "
              "\"msxemu=/opt/openMSX/bin/openmsx\" \"option=-machine C-BIOS_MSX2\" %g");
    EXPECT_EQ(s.value("Extccz80"),
              "/opt/ccz80/bin/ccz80 \"%f\" /org=#8500 /include=\"%d;/opt/ccz80/include;/opt/ccz80/systems/msx/include\""
              " /post=brakel.bat");
    EXPECT_EQ(s.value("Extccz80++"),
              "/opt/ccz80pp/bin/ccz80++ \"%f\" /org=#8500 /path=\"%d;/opt/ccz80pp/classes/msx\" /msg=warning");
    EXPECT_EQ(s.value("Extg"), "\"/my suite/wendro/wendro\" -g \"%f\" -d \"%b\" -r %g");
    EXPECT_EQ(s.value("Extg2"), "\"/my suite/wendro/wendro2\" -g \"%f\" -d \"%B\" -r %g");
    EXPECT_EQ(s.value("Extmus"), "calvoro %f");  // other templates stay
}

TEST(BuildTemplates, OtherEmulatorsGetTheDiskToolAndOnlyTheFileNameCounts) {
    // The folder is called openmsx but the program is not, so a search over the whole path would
    // choose the wrong kind.
    auto s = MsxSettings("/games/openmsx/blueMSX.exe");
    WriteBuildTemplates(s, "/suite/");
    EXPECT_EQ(s.value("EmuKind"), "0");
    EXPECT_EQ(s.value("Extbas"), "/suite/brakel/brakel \"infile=%f\" \"editdisk=none\" "
                                 "\"msxemu=/games/openmsx/blueMSX.exe\" dragdsk=0 %g");
    // The second write replaces the stored Extbas, whose editdisk value was "none" while
    // DiskExplorer had no setting.
    s.setValue("DiskExplorer", "/tools/editdisk.exe");
    WriteBuildTemplates(s, "/suite/");
    EXPECT_NE(s.value("Extbas").find("\"editdisk=/tools/editdisk.exe\""), std::string::npos);
}

TEST(BuildTemplates, ExpandToWhatTheCompilersAndTheLauncherExpect) {
    auto s = MsxSettings("openmsx");
    WriteBuildTemplates(s, "/my suite/");
    TemplateValues v;
    v.file = "/w/my game.ccz80";
    // %d expands to the file's folder with its slash, giving /include=/w/;/opt/ccz80/include and
    // so on as one argument.
    EXPECT_EQ(ExpandRunTemplate(s.value("Extccz80"), v, "/my suite/").argv,
              (Args{"/opt/ccz80/bin/ccz80", "/w/my game.ccz80", "/org=#8500",
                    "/include=/w/;/opt/ccz80/include;/opt/ccz80/systems/msx/include", "/post=brakel.bat"}));
    v.file = "/w/my game.bas";
    ExpandedCommand bas = ExpandRunTemplate(s.value("Extbas"), v, "/my suite/");
    // The %g at the end of Extbas sets windowed and leaves no argument of its own.
    EXPECT_TRUE(bas.windowed);
    EXPECT_EQ(bas.argv, (Args{"/my suite/brakel/brakel", "infile=/w/my game.bas", "outdir=/suite/openmsxdir",
                              "msxemu=openmsx", "option=-machine C-BIOS_MSX2"}));
}

// The refusal must come before the first setValue, or a failed call would leave EmuKind and the
// templates out of step with each other.
TEST(BuildTemplates, ADoubleQuoteIsRefusedAndNothingIsStored) {
    auto s = MsxSettings("/opt/openmsx");
    s.setValue("DirAsDisk", "/a\"b");
    EXPECT_THROW(WriteBuildTemplates(s, "/suite/"), std::runtime_error);
    EXPECT_EQ(s.value("Extbas"), "");
    EXPECT_EQ(s.value("EmuKind"), "");
}
