/*
 * Compares the command lines from BuildBatchLines with exact expected text for combinations of
 * emulator, output kind and compiler, then splits some of them again to see what the launcher
 * would read. A BIN build is one launcher line. ROM and COM builds take three in order: the
 * launcher on the .asm file, a second compile of the .tmp file, then the launcher on the .bin
 * file. Smaller tests cover reading an MsxBuild from settings and composing the BASIC loader line.
 * Most cases share the constants and Build(), so changing one of those values shifts many expected
 * strings.
 */
#include "BuildBatch.h"
#include "CommandLine.h"
#include "LauncherArgs.h"

#include <gtest/gtest.h>

using namespace qelmora;
using Lines = std::vector<std::string>;

namespace {

// The blanks in the launcher and source paths make quoting matter: without quotes, each path would
// split into two arguments.
const char* kBrakel = "/my suite/brakel/brakel";
const char* kSource = "/w/my game.ccz80";
// The second compile puts the .tmp file in for %f and the source's folder, with its slash, for %d.
// So /include="%d;/inc" comes out as /include=/w/;/inc, unquoted because no blank is left in it.
// The /post option appears in no expected line.
const char* kCcz80 = "/opt/ccz80 \"%f\" /org=#8500 /include=\"%d;/inc\" /post=brakel.bat";
const char* kCcz80pp = "/opt/ccz80++ \"%f\" /org=#8500 /path=\"%d;/cls\" /msg=warning";

// Both disk settings are filled for either emulator, so the expected lines show which one is
// chosen: dirAsDisk as outdir= for openMSX, diskTool as editdisk= otherwise.
MsxBuild Build(bool openMsx, OutputKind output) {
    MsxBuild b;
    b.output = output;
    b.openMsx = openMsx;
    b.emulator = "/opt/openMSX/openmsx";
    b.machine = "-machine C-BIOS_MSX2";
    b.diskTool = "/tools/editdisk.exe";
    b.dirAsDisk = "/suite/openmsx dir";
    b.org = "8500";
    b.data = "c000";
    b.romSize = "16384";
    b.genBas = "1";
    b.loader = kDefaultLoader;
    b.dragDsk = "0";
    return b;
}

// What the launcher reads from a line: its arguments after the program.
brakel::LauncherArgs LauncherView(const std::string& line) {
    auto argv = platform::SplitCommandLine(line);
    // A mismatch here lets the test go on, but at(0) throws when the line splits into nothing, so
    // begin() + 1 below stays in range.
    EXPECT_EQ(argv.at(0), kBrakel);
    return brakel::LauncherArgs(std::vector<std::string>(argv.begin() + 1, argv.end()));
}

}  // namespace

// With ccz80++ the batch starts with "@echo off", which moves every later line down by one, and
// the .asm line carries rommode=1 instead of 0. In the launcher's arguments, rom=1 stands for a
// ROM build and rom=2 for a COM build; BIN lines have no rom argument.
TEST(BuildBatchLines, GoldenBatchesForEveryEmulatorOutputAndCompiler) {
    const std::string B = "\"/my suite/brakel/brakel\"";
    const std::string bin = B + " \"infile=/w/my game.bin\"";
    const std::string asm1 = B + " \"infile=/w/my game.asm\"";
    // Here the quotes surround only the value, while the other quoted pieces enclose the whole
    // key=value. Both forms split into one argument.
    const std::string opt = "option=\"-machine C-BIOS_MSX2\"";
    const std::string emu = "\"msxemu=/opt/openMSX/openmsx\"";
    const std::string compile = "/opt/ccz80 \"/w/my game.tmp\" /org=#8500 /include=/w/;/inc";
    // A COM build compiles again at #100 in place of the template's #8500; a ROM build keeps the
    // template's address.
    const std::string compileCom = "/opt/ccz80 \"/w/my game.tmp\" /org=#100 /include=/w/;/inc";
    const std::string compilePp = "/opt/ccz80++ \"/w/my game.tmp\" /org=#8500 /path=/w/;/cls /msg=warning";
    const std::string compilePpCom = "/opt/ccz80++ \"/w/my game.tmp\" /org=#100 /path=/w/;/cls /msg=warning";
    struct Row {
        const char* name;
        bool openMsx;
        OutputKind output;
        bool pp;
        Lines lines;
    } rows[] = {
        {"openMSX BIN ccz80", true, OutputKind::Bin, false,
         {bin + " \"outdir=/suite/openmsx dir\" " + emu + " org=8500 bloader=1 " + opt}},
        {"openMSX ROM ccz80", true, OutputKind::Rom, false,
         {asm1 + " rom=1 rommode=0 data=c000", compile, bin + " " + emu + " " + opt + " rom=1 romsize=16384"}},
        {"openMSX COM ccz80", true, OutputKind::Com, false,
         {asm1 + " rom=2 rommode=0 data=c000", compileCom,
          bin + " " + emu + " " + opt + " rom=2 romsize=16384 \"outdir=/suite/openmsx dir\""}},
        {"other BIN ccz80", false, OutputKind::Bin, false,
         {bin + " \"editdisk=/tools/editdisk.exe\" " + emu + " org=8500 bloader=1 dragdsk=0"}},
        {"other ROM ccz80", false, OutputKind::Rom, false,
         {asm1 + " rom=1 rommode=0 data=c000", compile, bin + " " + emu + " rom=1 romsize=16384"}},
        {"other COM ccz80", false, OutputKind::Com, false,
         {asm1 + " rom=2 rommode=0 data=c000", compileCom,
          bin + " " + emu + " rom=2 romsize=16384 \"editdisk=/tools/editdisk.exe\""}},
        {"openMSX BIN ccz80++", true, OutputKind::Bin, true,
         {"@echo off", bin + " \"outdir=/suite/openmsx dir\" " + emu + " org=8500 bloader=1 " + opt}},
        {"openMSX ROM ccz80++", true, OutputKind::Rom, true,
         {"@echo off", asm1 + " rom=1 rommode=1 data=c000", compilePp,
          bin + " " + emu + " " + opt + " rom=1 romsize=16384"}},
        {"openMSX COM ccz80++", true, OutputKind::Com, true,
         {"@echo off", asm1 + " rom=2 rommode=1 data=c000", compilePpCom,
          bin + " " + emu + " " + opt + " rom=2 romsize=16384 \"outdir=/suite/openmsx dir\""}},
        {"other BIN ccz80++", false, OutputKind::Bin, true,
         {"@echo off", bin + " \"editdisk=/tools/editdisk.exe\" " + emu + " org=8500 bloader=1 dragdsk=0"}},
        {"other ROM ccz80++", false, OutputKind::Rom, true,
         {"@echo off", asm1 + " rom=1 rommode=1 data=c000", compilePp, bin + " " + emu + " rom=1 romsize=16384"}},
        {"other COM ccz80++", false, OutputKind::Com, true,
         {"@echo off", asm1 + " rom=2 rommode=1 data=c000", compilePpCom,
          bin + " " + emu + " rom=2 romsize=16384 \"editdisk=/tools/editdisk.exe\""}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The flag and the template are chosen together from row.pp, because BuildBatchLines
        // receives them as separate arguments.
        EXPECT_EQ(BuildBatchLines(Build(row.openMsx, row.output), kBrakel, kSource, row.pp,
                                  row.pp ? kCcz80pp : kCcz80),
                  row.lines);
    }
}

// Exact text alone does not show that the quoting works, so these lines go through the splitter
// and the launcher's own argument reader.
TEST(BuildBatchLines, TheLauncherReadsEveryValueWhole) {
    Lines bin = BuildBatchLines(Build(true, OutputKind::Bin), kBrakel, kSource, false, kCcz80);
    auto a = LauncherView(bin.back());
    // infile, outdir, msxemu, org, bloader and option: a value broken at a blank would raise the
    // count above six.
    EXPECT_EQ(a.lines().size(), 6u);
    EXPECT_EQ(a.value("infile"), "/w/my game.bin");
    EXPECT_EQ(a.value("outdir"), "/suite/openmsx dir");
    EXPECT_EQ(a.value("msxemu"), "/opt/openMSX/openmsx");
    EXPECT_EQ(a.value("org"), "8500");
    EXPECT_TRUE(a.isOne("bloader"));
    EXPECT_EQ(a.value("option"), "-machine C-BIOS_MSX2");

    Lines com = BuildBatchLines(Build(false, OutputKind::Com), kBrakel, kSource, true, kCcz80pp);
    // Index 0 is "@echo off" in a ccz80++ batch, so the .asm launcher line is 1, the compile is 2
    // and the .bin launcher line is 3.
    auto first = LauncherView(com[1]);
    EXPECT_EQ(first.value("infile"), "/w/my game.asm");
    EXPECT_TRUE(first.is("rom", "2"));
    EXPECT_TRUE(first.isOne("rommode"));
    EXPECT_EQ(first.value("data"), "c000");
    auto last = LauncherView(com[3]);
    // infile, msxemu, rom, romsize and editdisk.
    EXPECT_EQ(last.lines().size(), 5u);
    EXPECT_EQ(last.value("editdisk"), "/tools/editdisk.exe");
    EXPECT_EQ(last.value("romsize"), "16384");
}

TEST(BuildBatchLines, SecondCompileChangesOnlyTheOrgArgumentAndDropsEveryPostOption) {
    // 8500 also occurs in the program's path and in the include folder, so a plain text
    // replacement would damage both. The upper-case /ORG and /POST show that option names match in
    // either case, and /post is dropped with or without quotes around its value.
    const char* templ = "/opt/8500/ccz80 \"%f\" /ORG=#8500 /include=\"%d;/x8500\" /POST=brakel.bat /post=\"brakel.bat\"";
    Lines com = BuildBatchLines(Build(true, OutputKind::Com), kBrakel, "/w/a.ccz80", false, templ);
    // There is no "@echo off" for ccz80, so index 1 is the second compile. The source path has no
    // blank here, and a.tmp therefore stands unquoted.
    EXPECT_EQ(com[1], "/opt/8500/ccz80 /w/a.tmp /ORG=#100 /include=/w/;/x8500");
    Lines rom = BuildBatchLines(Build(true, OutputKind::Rom), kBrakel, "/w/a.ccz80", false, templ);
    EXPECT_EQ(rom[1], "/opt/8500/ccz80 /w/a.tmp /ORG=#8500 /include=/w/;/x8500");
}

// A quote inside a value would end the quoted argument early, so the build throws instead of
// writing a broken line. The check covers settings as well as the source path.
TEST(BuildBatchLines, AValueWithADoubleQuoteIsRefused) {
    MsxBuild b = Build(true, OutputKind::Bin);
    b.machine = "-script \"x.tcl\"";
    EXPECT_THROW(BuildBatchLines(b, kBrakel, kSource, false, kCcz80), std::runtime_error);
    EXPECT_THROW(BuildBatchLines(Build(true, OutputKind::Bin), kBrakel, "/w/a\"b.ccz80", false, kCcz80),
                 std::runtime_error);
}

TEST(MsxBuild, ReadsTheSettings) {
    platform::SettingsList s;
    s.setValue("ExportRom", "2");
    s.setValue("EmuKind", "1");
    MsxBuild b = MsxBuild::FromSettings(s);
    EXPECT_EQ(b.output, OutputKind::Com);
    EXPECT_TRUE(b.openMsx);
    // No disk tool was set, so the field falls back to the text "none".
    EXPECT_EQ(b.diskTool, "none");
    s.setValue("ExportRom", "0");
    EXPECT_EQ(MsxBuild::FromSettings(s).output, OutputKind::Bin);
}

TEST(LoaderLine, GoldenLoaders) {
    struct Row {
        const char* name;
        std::string loader;
        const char* bin;
        bool music;
        std::string line;
    } rows[] = {
        {"default, no music", kDefaultLoader, "MYGAME.BIN", false,
         "1 clear200,&h84ff:bload\"MYGAME.BIN\",r:clear200,&hcfff:stop"},
        {"default, music", kDefaultLoader, "MYGAME.BIN", true,
         "1 clear200,&h84ff:bload\"DISKINST.BIN\",r:_syson:bload\"MYGAME.BIN\",r:_sysoff:clear200,&hcfff:stop"},
        {"three colons become one", "a:::b::%a1::c", "X.BIN", false, "1 a:b:c"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LoaderLine(row.loader, row.bin, row.music), row.line);
    }
}
