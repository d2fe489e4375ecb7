/*
 * Runs whole launcher jobs against a fake host in a throwaway directory and checks the outcome,
 * the files left on disk, the messages shown and the programs started. A test passes argument
 * lines to Run(), which builds a new Launcher, runs it and keeps it, so that sequence(), args()
 * and viewText() can be inspected afterwards. run() checks the input and writes the files beside
 * the source; the emulator starts only when the test calls tick() on the sequence. Messages, log
 * and the confirm answer live in the host and carry over between runs of one test, so tests clear
 * them where counts matter.
 */
#include "Launcher.h"

#include "AtomicFile.h"
#include "BinaryOutputs.h"
#include "EmulatorCommands.h"
#include "FakeLaunchHost.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace brakel {
namespace {

// Gives each test its own tree: "suite" stands for the launcher's own directory and "work" for the
// one holding the user's sources.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id plus test name keeps tests that run side by side out of each other's files.
        dir = fs::temp_directory_path() /
              ("brakel-launch-" + std::to_string(getpid()) + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a tree left by an aborted run could still be here and
        // would upset the checks for files that must not exist.
        fs::remove_all(dir);
        fs::create_directories(dir / "suite");
        fs::create_directories(dir / "work");
        // An empty rule file is enough for a job to run, but it has to exist: without it run()
        // ends in Quit whatever the arguments are.
        platform::WriteFileAtomic(dir / "suite" / "basrep.def", "");
        // Known content, so that tests of refused jobs can prove that the loader program was left
        // alone.
        platform::WriteFileAtomic(dir / "suite" / "autoexec.bas", "10 bload\"game.bin\",r\r\n");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Replaces the launcher of the previous call, so anything taken from the old one, such as a
    // reference to its job, is dangling after this. The host is not reset.
    LaunchOutcome Run(std::vector<std::string> args) {
        launcher = std::make_unique<Launcher>(host, dir / "suite", std::move(args), re);
        return launcher->run();
    }
    std::string W(const char* name) { return (dir / "work" / name).string(); }

    fs::path dir;
    FakeLaunchHost host;
    bregexp::TBRegExp re;
    // Declared last and so destroyed first, while the host and the expression object it was built
    // with still exist.
    std::unique_ptr<Launcher> launcher;
};

TEST_F(LauncherTest, DispatchByExtension) {
    platform::WriteFileAtomic(W("p.bas"), "cls\r\n");
    platform::WriteFileAtomic(W("p.asm"), "nop\r\n");
    platform::WriteFileAtomic(W("s.mgs"), "music");
    // One row per road through run(). The same file can end differently: p.bas starts a sequence
    // with a disk editor and an emulator given, but only shows the window with "view=1".
    struct Row {
        const char* name;
        std::vector<std::string> args;
        LaunchOutcome outcome;
    } rows[] = {
        {"upper-case key and extension", {"INFILE=" + W("P.BAS"), "editdisk=/t/de"}, LaunchOutcome::Quit},
        {"bas", {"infile=" + W("p.bas"), "editdisk=/t/de", "msxemu=/e/bluemsx"}, LaunchOutcome::RunSequence},
        {"bas view", {"infile=" + W("p.bas"), "view=1"}, LaunchOutcome::ShowWindow},
        {"asm without rom", {"infile=" + W("p.asm"), "rom=0"}, LaunchOutcome::ShowWindow},
        {"asm rom", {"infile=" + W("p.asm"), "rom=1", "rommode=0", "data=c000"}, LaunchOutcome::Quit},
        {"mgs", {"infile=" + W("s.mgs"), "editdisk=/t/de", "msxemu=/e/bluemsx"}, LaunchOutcome::RunSequence},
        {"other", {"infile=" + W("x.txt")}, LaunchOutcome::ShowWindow},
        {"nothing", {}, LaunchOutcome::ShowWindow},
        {"openMSX needs outdir", {"infile=" + W("p.bas"), "msxemu=/usr/bin/openmsx"}, LaunchOutcome::ShowWindow},
    };
    // Messages are not cleared between rows on purpose: the count after the loop covers all of
    // them, so a row that reports something unexpected is noticed too.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Run(row.args), row.outcome);
    }
    // The upper-case file does not exist: that job reports it.
    EXPECT_EQ(host.messages.size(), 1u);
    // Written by the "asm rom" row, which rewrites p.asm into p.tmp and then quits without a
    // sequence.
    EXPECT_TRUE(fs::exists(W("p.tmp")));
    // Repeats the last row, since the loop compares outcomes only and the reason for showing the
    // window is in the view text.
    Run({"infile=" + W("p.bas"), "msxemu=/usr/bin/openmsx"});
    EXPECT_NE(launcher->viewText().find("\nneed outdir"), std::string::npos);
}

TEST_F(LauncherTest, BloadJobWritesHeaderAndClosesConsole) {
    platform::WriteFileAtomic(W("game.bin"), std::string(100, '\x01'));
    host.add("console", "Console_qelmora");
    // ASSERT rather than EXPECT, because the lines below go through sequence(), which is of use
    // only after RunSequence.
    ASSERT_EQ(Run({"infile=" + W("game.bin"), "org=8000", "bloader=1", "editdisk=/t/de", "msxemu=/e/bluemsx",
                   "dragdsk=x"}),
              LaunchOutcome::RunSequence);
    // The header starts with the byte FE, then the start address with its low byte first:
    // "org=8000" is hexadecimal and gives 00 80. The explicit length 3 is needed because the text
    // contains a zero byte, at which a plain literal would end.
    EXPECT_EQ(platform::ReadFileBytes(W("game.bin"))->substr(0, 3), std::string("\xFE\x00\x80", 3));
    // The exact list also shows that run() has not started the emulator yet; it only prepared the
    // sequence.
    EXPECT_EQ(host.log, std::vector<std::string>{"close console"});
    const LaunchJob& job = launcher->sequence()->job();
    EXPECT_TRUE(job.loader);
    // The file for the disk keeps the name game.bin, which is the name that the loader program in
    // autoexec.bas loads.
    EXPECT_EQ(job.diskFile, fs::path(W("game.bin")));
    EXPECT_EQ(job.loaderFile, dir / "suite" / "autoexec.bas");
    EXPECT_EQ(job.diskImage, dir / "suite" / "brakel.dsk");
}

TEST_F(LauncherTest, ComJobRenamesAndDropsTheLoader) {
    platform::WriteFileAtomic(W("game.bin"), "com");
    platform::WriteFileAtomic(W("game.COM"), "old");
    // "bloader=1" is passed although the job makes an MSX-DOS program, to show further down that
    // the launcher overrules it.
    EXPECT_EQ(Run({"infile=" + W("game.bin"), "rom=2", "bloader=1", "editdisk=/t/de", "msxemu=/e/bluemsx"}),
              LaunchOutcome::Quit);
    EXPECT_EQ(*platform::ReadFileBytes(W("game.COM")), "old");  // a file the launcher did not write: asked, No
    // The refused run left game.bin in place, so the same arguments can be used again; only the
    // answer differs.
    host.confirmAnswer = true;
    ASSERT_EQ(Run({"infile=" + W("game.bin"), "rom=2", "bloader=1", "editdisk=/t/de", "msxemu=/e/bluemsx"}),
              LaunchOutcome::RunSequence);
    EXPECT_EQ(*platform::ReadFileBytes(W("game.COM")), "com");
    // The binary is moved, not copied: its content is now in game.COM and the old name is gone.
    EXPECT_FALSE(fs::exists(W("game.bin")));
    // The launcher writes the change back into its arguments, so "infile" names the renamed file
    // and the loader is off for whatever reads them next.
    EXPECT_EQ(launcher->args().value("bloader"), "0");
    EXPECT_EQ(launcher->args().value("infile"), W("game.COM"));
    const LaunchJob& job = launcher->sequence()->job();
    EXPECT_FALSE(job.loader);
    // An MSX-DOS program goes to a disk image of its own, not to the brakel.dsk of the BLOAD job.
    EXPECT_EQ(job.diskImage, dir / "suite" / "brakel_dos.dsk");
    EXPECT_TRUE(job.needsDos);
    // The name on the disk is in upper case, whatever the spelling of the file on the host.
    EXPECT_EQ(job.targetName, "GAME.COM");
}

TEST_F(LauncherTest, RomJobStartsTheEmulatorWithTheCartridge) {
    // Ten bytes against a "romsize" of 16384: the image has to be filled up to the full size.
    platform::WriteFileAtomic(W("game.bin"), std::string(10, 'r'));
    ASSERT_EQ(Run({"infile=" + W("game.bin"), "rom=1", "romsize=16384", "msxemu=/usr/bin/openmsx",
                   "option=-machine \"C-BIOS_MSX1\""}),
              LaunchOutcome::RunSequence);
    // The first tick starts the emulator, and the log is empty until then.
    launcher->sequence()->tick();
    EXPECT_EQ(platform::ReadFileBytes(W("game.rom"))->size(), 16384u);
    // The emulator is recognised from "msxemu" and gets "option".
    const Emulator openMsx{"/usr/bin/openmsx", true, "-machine \"C-BIOS_MSX1\""};
    EXPECT_EQ(host.log, std::vector<std::string>{FakeLaunchHost::StartLine(EmulatorWithRom(openMsx, W("game.rom")))});
    // The game.rom of the first run is replaced here without a yes, since the launcher wrote it
    // and nobody changed it. "option" is given again, but the expected start line has none: only
    // openMSX receives it.
    Run({"infile=" + W("game.bin"), "rom=1", "romsize=8192", "msxemu=/e/blueMSX", "option=-machine x"});
    launcher->sequence()->tick();
    EXPECT_EQ(host.log.back(), FakeLaunchHost::StartLine(EmulatorWithRom({"/e/blueMSX", false, ""}, W("game.rom"))));
}

// A binary larger than "romsize" is cut only after the user said yes.
TEST_F(LauncherTest, RomLargerThanRomsizeAsksFirst) {
    // No comes first, while no image exists, so that the file check below can tell a refused job
    // from a finished one.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        platform::WriteFileAtomic(W("game.bin"), std::string(8200, 'r'));
        // Without this, a game.rom left from an earlier pass could make the check for the file
        // succeed or fail for the wrong reason.
        fs::remove(W("game.rom"));
        host.messages.clear();
        host.log.clear();
        host.confirmAnswer = yes;
        const auto outcome = Run({"infile=" + W("game.bin"), "rom=1", "romsize=8192", "msxemu=/e/blueMSX"});
        ASSERT_EQ(host.messages.size(), 1u);
        // 8200 - 8192 = 8 bytes would go, and the first of them, at offset 8192, is an "r" and so
        // not zero.
        EXPECT_EQ(host.messages[0],
                  "ask romsize: game.bin has 8200 bytes, more than the ROM size of 8192 bytes (\"romsize\"): the last "
                  "8 bytes would be cut off, and the byte at offset 8192 is not zero.\n\nStart the emulator on the cut "
                  "ROM image?");
        EXPECT_EQ(outcome, yes ? LaunchOutcome::RunSequence : LaunchOutcome::Quit);
        // The image is written by run() itself, before any tick, and after No there is none.
        EXPECT_EQ(fs::exists(W("game.rom")), yes);
        if (yes) {
            launcher->sequence()->tick();
            EXPECT_EQ(host.log.back(), FakeLaunchHost::StartLine(EmulatorWithRom({"/e/blueMSX", false, ""}, W("game.rom"))));
        }
    }
    // Exactly romsize, or only zeros past it (the variables at the data address): no
    // question, and the image holds the first romsize bytes.
    const std::string code(8192, 'r');
    // The second binary has 8192 + 24590 = 32782 bytes, far over "romsize", but the part cut off
    // is all zeros. The confirm answer is still yes from the loop above, so the empty message list
    // is what proves that nothing was asked.
    for (const std::string& binary : {code, code + std::string(24590, '\0')}) {
        host.messages.clear();
        platform::WriteFileAtomic(W("game.bin"), binary);
        EXPECT_EQ(Run({"infile=" + W("game.bin"), "rom=1", "romsize=8192", "msxemu=/e/blueMSX"}),
                  LaunchOutcome::RunSequence);
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(*platform::ReadFileBytes(W("game.rom")), code);
    }
    // One byte that is not zero far past the end is asked about.
    host.messages.clear();
    host.confirmAnswer = false;
    // The "x" sits at offset 8192 + 100 = 8292. The question must name that offset and not the
    // start of the cut, which shows that the zeros before it were passed over.
    platform::WriteFileAtomic(W("game.bin"), code + std::string(100, '\0') + "x");
    EXPECT_EQ(Run({"infile=" + W("game.bin"), "rom=1", "romsize=8192", "msxemu=/e/blueMSX"}), LaunchOutcome::Quit);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("offset 8292 is not zero"), std::string::npos) << host.messages[0];
}

// The files a build writes beside the source may be the user's own ("game.org" is an
// Org-mode file on Linux): one is replaced without a word only when the launcher wrote
// it and it is unchanged since; otherwise the user is asked, and No keeps it and ends
// the job.
TEST_F(LauncherTest, FilesBesideTheSourceAreReplacedOnlyWhenTheLauncherWroteThem) {
    struct Row {
        const char* name;
        const char* product;  // the file beside the source
        std::vector<std::string> args;
        const char* input;    // what the job reads
        std::string what;     // the question's words for what goes there
    } rows[] = {
        {"BLOAD", "game.org", {"org=8000", "editdisk=/t/de", "msxemu=/e/bluemsx"}, "game.bin",
         "the compiler's binary game.bin (game.bin becomes the BLOAD file)"},
        {"MSX-DOS", "game.COM", {"rom=2", "editdisk=/t/de", "msxemu=/e/bluemsx"}, "game.bin",
         "the MSX-DOS program game.bin"},
        {"ROM", "game.rom", {"rom=1", "romsize=16", "msxemu=/e/bluemsx"}, "game.bin", "the ROM image of game.bin"},
        {"assembler rewrite", "game.tmp", {"rom=1", "rommode=0", "data=c000"}, "game.asm",
         "the source rewritten from game.asm"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from an empty directory, or the game.bin and products of the row before
        // would still be there.
        fs::remove_all(dir / "work");
        fs::create_directories(dir / "work");
        const std::string notes = "* TODO the boss fight\n";
        // The test writes this file itself, which makes it the user's: the launcher has no part in
        // it.
        platform::WriteFileAtomic(W(row.product), notes);
        std::vector<std::string> args = row.args;
        args.push_back("infile=" + W(row.input));
        const std::string question = "ask infile: " + W(row.product) + " was not written by the launcher, or was "
                                     "changed since. The build puts " + row.what + " in its place, so it would be "
                                     "lost.\n\nReplace " + row.product + "?";
        // The input is written anew for each build because a finished job may have used it up: the
        // BLOAD job turns game.bin into the file with the header, and the MSX-DOS job renames it.
        auto build = [&](bool yes) {
            platform::WriteFileAtomic(W(row.input), "nop\r\n");
            host.messages.clear();
            host.confirmAnswer = yes;
            return Run(args);
        };
        // No, the default: the user's file and the compiler's output stay as they were.
        EXPECT_EQ(build(false), LaunchOutcome::Quit);
        EXPECT_EQ(host.messages, std::vector<std::string>{question});
        EXPECT_EQ(*platform::ReadFileBytes(W(row.product)), notes);
        EXPECT_EQ(*platform::ReadFileBytes(W(row.input)), "nop\r\n");
        // Yes: replaced, and from then on the launcher's own.
        build(true);
        EXPECT_EQ(host.messages, std::vector<std::string>{question});
        EXPECT_NE(platform::ReadFileBytes(W(row.product)), notes);
        // The answer is No again, so a question would have stopped the build; an empty message
        // list means the launcher knew the file as its own.
        build(false);
        // The text after << is evaluated only when the check fails, so messages[0] is not touched
        // while the list is empty.
        EXPECT_TRUE(host.messages.empty()) << host.messages[0];
        // Edited since: the user's again.
        platform::WriteFileAtomic(W(row.product), notes);
        EXPECT_EQ(build(false), LaunchOutcome::Quit);
        EXPECT_EQ(host.messages, std::vector<std::string>{question});
        EXPECT_EQ(*platform::ReadFileBytes(W(row.product)), notes);
    }
}

// A binary the MSX cannot hold from its start address to FFFFh is refused by its size,
// before a byte is read (the file is sparse: 200 MB on paper), and nothing is written.
TEST_F(LauncherTest, BinaryLargerThanTheAddressSpaceIsRefusedNamingItsSize) {
    // The room is 10000h minus the start address: 8000h leaves 32768 bytes, C000h leaves 16384,
    // and an MSX-DOS program at 0100h leaves 65280. The last two rows are one byte over.
    struct Row {
        const char* name;
        std::vector<std::string> args;
        uint64_t size;
        const char* start;
        const char* room;
    } rows[] = {
        {"BLOAD, 200 MB", {"org=8000"}, uint64_t(200) << 20, "8000h", "32768"},
        {"BLOAD, one byte past FFFFh", {"org=c000"}, 16385, "C000h", "16384"},
        {"MSX-DOS", {"rom=2"}, 65281, "0100h", "65280"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        platform::WriteFileAtomic(W("game.bin"), "");
        // Growing an empty file sets its size without writing the data, so the 200 MB row stays
        // quick.
        fs::resize_file(W("game.bin"), row.size);
        std::vector<std::string> args = row.args;
        for (const char* a : {"editdisk=/t/de", "msxemu=/e/bluemsx"}) args.push_back(a);
        args.push_back("infile=" + W("game.bin"));
        host.messages.clear();
        EXPECT_EQ(Run(args), LaunchOutcome::Quit);
        EXPECT_EQ(host.messages, std::vector<std::string>{"error: " + W("game.bin") + " has " + std::to_string(row.size) +
                                                          " bytes, more than any MSX can load: from its start address " +
                                                          row.start + " to FFFFh, the end of the 64 KB address space, "
                                                          "there is room for " + row.room + " bytes."});
        // An unchanged size shows that no header was put in front of the binary.
        EXPECT_EQ(fs::file_size(W("game.bin")), row.size);
        EXPECT_FALSE(fs::exists(W("game.org")));
        EXPECT_FALSE(fs::exists(W("game.COM")));
        EXPECT_TRUE(host.log.empty());
    }
    // What fits exactly is built.
    platform::WriteFileAtomic(W("game.bin"), std::string(0x4000, 'x'));
    EXPECT_EQ(Run({"infile=" + W("game.bin"), "org=c000", "editdisk=/t/de", "msxemu=/e/bluemsx"}),
              LaunchOutcome::RunSequence);
    // 4000h bytes from C000h end exactly at FFFFh. The seven bytes on top are the BLOAD header,
    // which does not count against the room.
    EXPECT_EQ(fs::file_size(W("game.bin")), 0x4000u + 7);
}

TEST_F(LauncherTest, RefusedArguments) {
    platform::WriteFileAtomic(W("game.bin"), "x");
    // The outcome is part of what is tested: some refusals end the launcher, while others, such as
    // "romsize=0" or a missing binary, report the problem and still show the window.
    struct Row {
        const char* name;
        std::vector<std::string> args;
        const char* message;
        LaunchOutcome outcome;
    } rows[] = {
        {"org without digits", {"infile=" + W("game.bin"), "org=zz"}, "hexadecimal", LaunchOutcome::Quit},
        {"romsize zero", {"infile=" + W("game.bin"), "rom=1", "romsize=0"}, "romsize", LaunchOutcome::ShowWindow},
        {"romsize not a number", {"infile=" + W("game.bin"), "rom=1", "romsize=16k"}, "not a valid integer", LaunchOutcome::Quit},
        {"missing binary", {"infile=" + W("none.bin"), "rom=1", "romsize=8"}, "file not found!", LaunchOutcome::ShowWindow},
        {"no MSX name", {"infile=" + W("ゲーム.bin"), "org=8000", "editdisk=/t/de"}, "has no MSX name",
         LaunchOutcome::Quit},
    };
    // The file has to exist, so that the row fails on its name and not on a missing file.
    platform::WriteFileAtomic(W("ゲーム.bin"), "x");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        host.messages.clear();
        EXPECT_EQ(Run(row.args), row.outcome);
        // Exactly one message per row: a refusal must not be followed by a second report from a
        // later step.
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_NE(host.messages[0].find(row.message), std::string::npos) << host.messages[0];
    }
    // Refused before any file work: no header, no ".org" file.
    EXPECT_EQ(*platform::ReadFileBytes(W("game.bin")), "x");
    EXPECT_EQ(*platform::ReadFileBytes(W("ゲーム.bin")), "x");
    EXPECT_FALSE(fs::exists(W("ゲーム.org")));
    EXPECT_TRUE(host.log.empty());
}

// View source writes to no disk, so a name without an MSX form is shown all the same.
TEST_F(LauncherTest, ViewSourceNeedsNoMsxName) {
    platform::WriteFileAtomic(W("ゲーム.bas"), "cls\r\n");
    EXPECT_EQ(Run({"infile=" + W("ゲーム.bas"), "view=1"}), LaunchOutcome::ShowWindow);
    EXPECT_TRUE(host.messages.empty()) << host.messages[0];
    // The view shows the source after conversion, here with a line number added.
    EXPECT_EQ(launcher->viewText(), "1 cls\r\n");
    // The same file without "view=1" is meant for a disk, and there the name is refused. The list
    // was empty before, so the one message comes from this run.
    EXPECT_EQ(Run({"infile=" + W("ゲーム.bas"), "editdisk=/t/de", "msxemu=/e/bluemsx"}), LaunchOutcome::Quit);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("has no MSX name"), std::string::npos) << host.messages[0];
}

// A source the launcher takes whole is refused by its size before a byte is read (the
// files are sparse: a gigabyte on paper), on every road that reads one, and nothing is
// written or started.
TEST_F(LauncherTest, SourcesPastTheBoundAreRefusedNamingTheirSize) {
    // 1 << 30 is 1073741824 bytes, far over the 4 MB bound. The shift is done in 64 bits to match
    // the type used for file sizes.
    const uint64_t huge = uint64_t(1) << 30;
    for (const char* name : {"big.bas", "big.asm"}) {
        platform::WriteFileAtomic(W(name), "");
        fs::resize_file(W(name), huge);
    }
    // The message is the same on all roads but the outcome is not: viewing an assembler source
    // still shows the window, the other three quit.
    struct Row {
        const char* name;
        std::vector<std::string> args;
        const char* file;
        LaunchOutcome outcome;
    } rows[] = {
        {"structured BASIC", {"infile=" + W("big.bas"), "editdisk=/t/de", "msxemu=/e/bluemsx"}, "big.bas",
         LaunchOutcome::Quit},
        {"View source of BASIC", {"infile=" + W("big.bas"), "view=1"}, "big.bas", LaunchOutcome::Quit},
        {"assembler rewrite", {"infile=" + W("big.asm"), "rom=1", "rommode=0", "data=c000"}, "big.asm",
         LaunchOutcome::Quit},
        {"View source of assembler", {"infile=" + W("big.asm"), "view=1"}, "big.asm", LaunchOutcome::ShowWindow},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        host.messages.clear();
        EXPECT_EQ(Run(row.args), row.outcome);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], "error: cannot open " + W(row.file) + ": it is " + std::to_string(huge) +
                                        " bytes; a file of more than 4 MB is not read");
        EXPECT_TRUE(host.log.empty());
    }
    // big.tmp is what the assembler rewrite would have produced, and autoexec.bas must still hold
    // the text from SetUp().
    EXPECT_FALSE(fs::exists(W("big.tmp")));
    EXPECT_EQ(*platform::ReadFileBytes(dir / "suite" / "autoexec.bas"), "10 bload\"game.bin\",r\r\n");
}

TEST_F(LauncherTest, MissingRuleFileEndsEveryJob) {
    fs::remove(dir / "suite" / "basrep.def");
    // With the rule file in place an empty argument list shows the window, so Quit can only come
    // from the missing file.
    EXPECT_EQ(Run({}), LaunchOutcome::Quit);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("basrep.def"), std::string::npos);
}

TEST_F(LauncherTest, BrokenBasicStartsNothing) {
    // The "begin" has no matching end, so the conversion fails after the file itself was read
    // without trouble.
    platform::WriteFileAtomic(W("p.bas"), "if a then begin\r\nprint 1\r\n");
    EXPECT_EQ(Run({"infile=" + W("p.bas"), "editdisk=/t/de", "msxemu=/e/bluemsx"}), LaunchOutcome::Quit);
    ASSERT_EQ(host.messages.size(), 1u);
    // Neither a half-finished side file nor a changed autoexec.bas may remain, or the next start
    // could pick up a broken program.
    EXPECT_FALSE(fs::exists(dir / "suite" / "autoexec.bas.new"));
    EXPECT_EQ(*platform::ReadFileBytes(dir / "suite" / "autoexec.bas"), "10 bload\"game.bin\",r\r\n");
}

}  // namespace
}  // namespace brakel
