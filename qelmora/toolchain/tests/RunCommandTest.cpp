/*
 * Runs the editor's Run, user commands and new-project commands against a fake editor and a
 * recording host, then checks the batch file, the loader, the argument lists and the dialogs they
 * leave behind. RunBench supplies the folders and settings; a test opens a source, may place older
 * outputs or script the user's answers, and then calls run. The callback host.onRun plays the
 * compiler by writing output files, so a test that sets none sees a compile that produced nothing.
 * Many tests check that a refusal comes before anything is written, deleted or started.
 */
#include "BuildBatch.h"
#include "BuildTemplates.h"
#include "FakeEditor.h"
#include "Projects.h"
#include "RunCommand.h"
#include "TestDir.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using namespace qelmora;
using Args = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// One editor with its suite and work folders; a table test makes one per row.
struct RunBench {
    TestDir dir;
    FakeEditor editor;
    RecordingHost host;
    // Members are initialised in the order they are declared, so run must stay below the editor
    // and host it is built from. It exists before the constructor body fills in the settings, and
    // tests change settings later still, so it has to look them up when a command runs.
    RunCommand run{editor, host};
    // Both paths end in "/", so tests join file names directly. The blank in "my work" makes a
    // path that is split at blanks show up as a wrong argument list.
    std::string app, work;

    RunBench() {
        app = (dir / "suite").string() + "/";
        work = (dir / "my work").string() + "/";
        fs::create_directories(app);
        fs::create_directories(work);
        editor.app = app;
        auto& s = editor.settingsList;
        s.setValue("MSXEmulator", "openmsx");
        s.setValue("DirAsDisk", app + "openmsxdir");
        s.setValue("Machine", "-machine C-BIOS_MSX2");
        s.setValue("Ccz80", "ccz80");
        s.setValue("Ccz80p", "ccz80pp");
        s.setValue("Ccz80Org", "8500");
        s.setValue("Ccz80Data", "c000");
        s.setValue("RomSize", "16384");
        s.setValue("Ccz80GenBas", "1");
        // "%a1:" and "%a2:" are slots for extra statements. In a build without music they vanish
        // together with their colons, which leaves "1 clear200,&h84ff:bload..." as the loader
        // line.
        s.setValue("Ccz80Loader", "clear200,&h84ff:%a1:bload\"%f\",r:%a2:clear200,&hcfff:stop");
        s.setValue("ExportRom", "0");
        // Stays last, because the build templates are made from the settings above. A test that
        // changes a compiler setting afterwards has to call this again.
        WriteBuildTemplates(s, app);
    }
    // Puts the same text in the editor and on disk, as for a saved tab. A target chosen earlier
    // with setTarget stays, so a test can set one file as target and then open another.
    void open(const std::string& name, const std::string& text) {
        editor.path = work + name;
        editor.text = text;
        Write(editor.path, text);
    }
    std::string batch() { return Read(app + "brakel.bat"); }
    std::string loader() { return Read(app + "brakel/autoexec.bas"); }
};

// Tests using the fixture reach the bench's members directly. Table tests make their own RunBench
// inside the loop, so that one row's files and recorded runs cannot reach the next.
struct RunFixture : ::testing::Test, RunBench {};

}  // namespace

using RunTest = RunFixture;

TEST_F(RunTest, Ccz80BinWritesBatchAndLoaderAndCompilesWithTheCmdargList) {
    // The source's cmdarg list reaches the compiler through "%a", which the template written by
    // the bench does not contain, so it is added here.
    editor.settingsList.setValue("Extccz80", editor.settingsList.value("Extccz80") + " %a");
    open("game.ccz80", "// cmdarg=-v -w;\r\n");
    run.run();
    EXPECT_EQ(batch(), "\"" + app + "brakel/brakel\" \"infile=" + work + "game.bin\" \"outdir=" + app +
                           "openmsxdir\" \"msxemu=openmsx\" org=8500 bloader=1 option=\"-machine C-BIOS_MSX2\"\r\n");
    // The loader names the program in upper case and without its folder, unlike the batch, which
    // carries the full path.
    EXPECT_EQ(loader(), "1 clear200,&h84ff:bload\"GAME.BIN\",r:clear200,&hcfff:stop\r\n");
    ASSERT_EQ(host.runs.size(), 1u);
    // "-v -w" arrives as two arguments while the path with the blank stays whole. The origin 8500
    // becomes "/org=#8500" here but plain "org=8500" in the batch.
    EXPECT_EQ(host.runs[0].argv, (Args{"ccz80", work + "game.ccz80", "/org=#8500", "/include=" + work + ";",
                                       "/post=brakel.bat", "-v", "-w"}));
    EXPECT_EQ(host.runs[0].cwd, app);
    EXPECT_EQ(editor.status, "Run");
}

TEST_F(RunTest, Ccz80RomRunsTheTemplateWithAsmAndWritesNoLoader) {
    editor.settingsList.setValue("ExportRom", "1");
    open("game.ccz80", "// cmdarg=-v;\r\n");
    run.run();
    const std::string text = batch();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    // A ROM is not loaded by a BASIC program, so no autoexec.bas may be written for it.
    EXPECT_FALSE(fs::exists(app + "brakel/autoexec.bas"));
    ASSERT_EQ(host.runs.size(), 1u);
    // "/asm" comes last and "-v" is absent: the template has no "%a" in this test, so the cmdarg
    // list is dropped.
    EXPECT_EQ(host.runs[0].argv.back(), "/asm");
    EXPECT_EQ(host.runs[0].argv[4], "/post=brakel.bat");  // the compiler still runs the batch
}

TEST_F(RunTest, Ccz80ppRunsTheBatchItselfWhenTheCompileProducedItsOutput) {
    open("game.ccz80++", "void main() { }\r\n#include \"music.ccz80++\"\r\n");
    // The callback sees both runs. The output is written for the compile alone, and its presence
    // is what lets the batch run follow.
    host.onRun = [&](const RecordingHost::Run& r) {
        if (r.argv[0] == "ccz80pp") Write(work + "game.bin", "new");
    };
    run.run();
    EXPECT_TRUE(batch().starts_with("@echo off\r\n"));
    // Including music.ccz80++ marks the build as using music, and the loader then gets the
    // "_syson" statement.
    EXPECT_NE(loader().find("_syson"), std::string::npos);
    ASSERT_EQ(host.runs.size(), 2u);
    EXPECT_EQ(host.runs[1].argv, (Args{app + "runbat", "brakel.bat"}));
    EXPECT_EQ(host.runs[1].cwd, app);
    // A source with its own main is built as itself and is also what targetFile reports, with no
    // setTarget call needed.
    EXPECT_EQ(run.targetFile(), work + "game.ccz80++");
}

TEST_F(RunTest, AFailedCompileNeverLaunchesAnOldProgram) {
    open("game.ccz80++", "void main() { }");
    // The three files are set up as outputs of an earlier build, so they may be replaced without a
    // question. They have to be deleted before the compile, or a leftover game.bin would look like
    // the result of a compile that failed.
    for (const char* old : {"game.bin", "game.asm", "game.tmp"}) BuiltBefore(app, work + old, "old");
    run.run();
    EXPECT_TRUE(editor.scripted.shown.empty());
    for (const char* old : {"game.bin", "game.asm", "game.tmp"}) EXPECT_FALSE(fs::exists(work + old)) << old;
    EXPECT_EQ(host.runs.size(), 1u);  // the compile only; no batch run
}

// A ROM build writes all three outputs: the compiler the ".asm", the launcher the
// ".tmp" and the batch's second compile the ".bin".
void WriteAllOutputs(RecordingHost& host, const std::string& work) {
    // The folder name is captured by value, since the callback stays in the host after this
    // function has returned. It writes all three files on any run, whichever program was started.
    host.onRun = [work](const RecordingHost::Run&) {
        for (const char* out : {"game.bin", "game.asm", "game.tmp"}) Write(work + out, std::string("built ") + out);
    };
}

TEST_F(RunTest, AnOutputNameHoldingAFileTheToolsDidNotWriteIsDeletedOnlyWhenTheUserSaysYes) {
    // Own is a file that was there before any build, Built is one left exactly as a build wrote
    // it, and ChangedSince is a build's output that was edited afterwards. Built alone may be
    // replaced without asking.
    enum class Before { Own, Built, ChangedSince };
    struct Row {
        const char* file;
        Before before;
        platform::Answer answer;  // to the question, when one is asked
        bool asked;
    };
    const std::vector<Row> rows = {
        {"game.bin", Before::Built, platform::Answer::No, false},
        {"game.asm", Before::Built, platform::Answer::No, false},
        {"game.tmp", Before::Built, platform::Answer::No, false},
        {"game.bin", Before::Own, platform::Answer::No, true},
        {"game.asm", Before::Own, platform::Answer::No, true},
        {"game.tmp", Before::Own, platform::Answer::No, true},
        {"game.asm", Before::ChangedSince, platform::Answer::No, true},
        {"game.tmp", Before::ChangedSince, platform::Answer::No, true},
        {"game.bin", Before::Own, platform::Answer::Yes, true},
        {"game.asm", Before::ChangedSince, platform::Answer::Yes, true},
    };
    for (const Row& row : rows) {
        RunBench f;
        f.editor.settingsList.setValue("ExportRom", "1");
        f.open("game.ccz80", "\r\n");
        const std::string file = f.work + row.file;
        // A complete first run produces the outputs, so the tools' own record of them is what gets
        // tested. The recorded runs and the batch are then cleared, so that whatever is found
        // later comes from the second run.
        if (row.before != Before::Own) {
            WriteAllOutputs(f.host, f.work);
            f.run.run();
            f.host.runs.clear();
            fs::remove(f.app + "brakel.bat");
        }
        const std::string own = "; my own hand-written " + std::string(row.file) + "\r\n";
        if (row.before != Before::Built) Write(file, own);
        const std::string kept = Read(file);
        f.editor.scripted.answers = {row.answer};
        // The second run writes no outputs. If the file is gone afterwards it was deleted, and if
        // it is there it was kept; a newly built one cannot blur the two.
        f.host.onRun = nullptr;
        f.run.run();

        const std::string what = std::string(row.file) + " " + std::to_string(int(row.before));
        ASSERT_EQ(f.editor.scripted.shown.size(), row.asked ? 1u : 0u) << what;
        // A No stops the whole run: the file keeps its bytes, no batch is written and nothing is
        // started. In the other rows the file is gone and the compile has run once.
        const bool keeps = row.asked && row.answer == platform::Answer::No;
        if (row.asked) {
            const auto& shown = f.editor.scripted.shown[0];
            EXPECT_EQ(shown.text.rfind(file + " was not written by the build tools", 0), 0u) << what;
            EXPECT_EQ(shown.buttons, platform::Buttons::YesNo);
            // No is the default, so pressing Enter without reading cannot delete the user's file.
            EXPECT_EQ(shown.style.defaultAnswer, platform::Answer::No);
        }
        if (keeps) {
            EXPECT_EQ(Read(file), kept) << what;  // byte for byte
            EXPECT_TRUE(f.host.runs.empty()) << what;
            EXPECT_FALSE(fs::exists(f.app + "brakel.bat")) << what;
        } else {
            EXPECT_FALSE(fs::exists(file)) << what;
            EXPECT_EQ(f.host.runs.size(), 1u) << what;
        }
    }
}

TEST_F(RunTest, ANoAfterAYesKeepsEveryFile) {
    open("game.ccz80", "\r\n");
    Write(work + "game.bin", "mine");
    Write(work + "game.asm", "mine too");
    editor.scripted.answers = {platform::Answer::Yes, platform::Answer::No};
    run.run();
    EXPECT_EQ(editor.scripted.shown.size(), 2u);
    EXPECT_EQ(Read(work + "game.bin"), "mine");
    EXPECT_EQ(Read(work + "game.asm"), "mine too");
    EXPECT_TRUE(host.runs.empty());
}

TEST_F(RunTest, ASecondBuildReplacesItsOwnOutputsWithoutAsking) {
    for (const char* ext : {"ccz80", "ccz80++"}) {
        RunBench f;
        f.editor.settingsList.setValue("ExportRom", "1");
        f.open(std::string("game.") + ext, "void main() { }\r\n");
        WriteAllOutputs(f.host, f.work);
        f.run.run();
        f.run.run();
        EXPECT_TRUE(f.editor.scripted.shown.empty()) << ext;
        // Two builds give 2 runs for ccz80, whose compiler starts the batch itself, and 4 for
        // ccz80++, where each build is a compile followed by a batch run.
        EXPECT_EQ(f.host.runs.size(), std::string(ext) == "ccz80" ? 2u : 4u) << ext;  // ccz80++ runs the batch too
    }
}

TEST_F(RunTest, Ccz80ppWithoutMainUsesTheTargetForEverything) {
    // The target includes the music source and the part opened later does not, so a "_syson" in
    // the loader can come only from reading the target's text.
    Write(work + "main.ccz80++", "void main() {}\r\n#include \"sound.ccz80++\"");
    open("main.ccz80++", Read(work + "main.ccz80++"));
    run.setTarget();
    open("part.ccz80++", "class Part {} // cmdarg=-q;");
    editor.settingsList.setValue("Extccz80++", editor.settingsList.value("Extccz80++") + " %a");
    run.run();
    EXPECT_NE(batch().find("infile=" + work + "main.bin"), std::string::npos);
    EXPECT_NE(loader().find("MAIN.BIN"), std::string::npos);
    EXPECT_NE(loader().find("_syson"), std::string::npos);  // the target's own music flag
    // No callback writes main.bin, so the batch run does not follow and the compile stands alone.
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_EQ(host.runs[0].argv[1], work + "main.ccz80++");
    EXPECT_EQ(host.runs[0].argv.back(), "-q");  // cmdarg still from the current text
}

TEST_F(RunTest, Ccz80ppWithoutMainOrTargetCautionsAndBuildsTheCurrentFile) {
    open("part.ccz80++", "class Part {}");
    run.run();
    ASSERT_EQ(editor.scripted.shown.size(), 1u);
    EXPECT_EQ(editor.scripted.shown[0].text, "Set target file from [View]-[Set target]");
    EXPECT_EQ(editor.scripted.shown[0].caption, "Caution");
    // The caution does not stop the build: the current file is compiled in place of the missing
    // target.
    EXPECT_EQ(host.runs.at(0).argv[1], work + "part.ccz80++");
}

// The same RunCommand builds twice here. The music flag has to be worked out anew in each run, or
// the plain second program would get the first one's "_syson" statement.
TEST_F(RunTest, TheMusicFlagDoesNotCarryOverToTheNextBuild) {
    open("a.ccz80++", "void main() {} music.ccz80++");
    run.run();
    EXPECT_NE(loader().find("_syson"), std::string::npos);
    open("b.ccz80", "plain");
    run.run();
    EXPECT_EQ(loader(), "1 clear200,&h84ff:bload\"B.BIN\",r:clear200,&hcfff:stop\r\n");
    EXPECT_FALSE(run.lastBuildUsedMusic());
}

// The maing name replaces the open file before anything is derived from it, so the batch, the
// loader and the compiler agree on main. Resolving it later would load one program and compile
// another.
TEST_F(RunTest, MaingIsResolvedFirstForBatchLoaderAndCompile) {
    Write(work + "main.ccz80", "main");
    open("part.ccz80", "// maing=main.ccz80;\r\n");
    run.run();
    EXPECT_NE(batch().find("infile=" + work + "main.bin"), std::string::npos);
    EXPECT_NE(loader().find("MAIN.BIN"), std::string::npos);
    EXPECT_EQ(host.runs.at(0).argv[1], work + "main.ccz80");
}

TEST_F(RunTest, MaingNamesNoFolderOutsideTheSourcesOwn) {
    // The value must be a bare file name: a parent folder, a subfolder and ".." itself are all
    // refused. The exception comes before the batch is written, so a refused name leaves no files.
    for (const char* value : {"../other/main.ccz80", "sub/main.ccz80", ".."}) {
        SCOPED_TRACE(value);
        open("part.ccz80", std::string("// maing=") + value + ";");
        EXPECT_THROW(run.run(), std::runtime_error);
        EXPECT_FALSE(fs::exists(app + "brakel.bat"));
        EXPECT_TRUE(host.runs.empty());
    }
}

TEST_F(RunTest, ARunWhileTheConsoleIsBusyIsRefusedBeforeAnythingIsWritten) {
    open("game.ccz80", "x");
    // The tab is marked modified so that a save made before the busy check would show in the save
    // count.
    editor.modified = true;
    host.busy = true;
    run.run();
    EXPECT_FALSE(fs::exists(app + "brakel.bat"));
    EXPECT_EQ(editor.saves, 0);
    EXPECT_TRUE(host.runs.empty());
    ASSERT_EQ(editor.scripted.shown.size(), 1u);
    EXPECT_EQ(editor.scripted.shown[0].text, "running...");
    // The refusal names the console: it comes back to the front, wherever it was.
    EXPECT_EQ(host.raised, 1);
}

TEST_F(RunTest, MusCompilesAndHandsANonEmptyMgsToTheLauncher) {
    editor.settingsList.setValue("Extmus", "calvoro \"%f\"");
    editor.settingsList.setValue("EmuKind", "1");
    open("song.mus", "t120 cde");
    // An old song is in place, so the check inside the callback can prove that it is deleted
    // before the compiler starts. Otherwise a failed compile would hand the old song to the
    // launcher.
    BuiltBefore(app, work + "song.MGS", "old");
    host.onRun = [&](const RecordingHost::Run& r) {
        if (r.argv[0] != "calvoro") return;
        EXPECT_FALSE(fs::exists(work + "song.MGS"));  // the old one went first
        Write(work + "song.MGS", "MGS");
    };
    run.run();
    ASSERT_EQ(host.runs.size(), 2u);
    EXPECT_EQ(host.runs[0].argv, (Args{"calvoro", work + "song.mus"}));
    // The launcher is started as a windowed program, and it receives the .MGS file instead of the
    // .mus source.
    EXPECT_TRUE(host.runs[1].windowed);
    EXPECT_EQ(host.runs[1].argv, (Args{app + "brakel/brakel", "infile=" + work + "song.MGS", "msxemu=openmsx",
                                       "outdir=" + app + "openmsxdir"}));
}

// What Calvoro does: the song beside the source, written in place.
void CompileSongs(RecordingHost& host, const std::string& work) {
    host.onRun = [work](const RecordingHost::Run& r) {
        if (r.argv[0] == "calvoro") Write(work + "song.MGS", "compiled song");
    };
}

TEST_F(RunTest, AnMgsTheCompilerDidNotWriteIsDeletedOnlyWhenTheUserSaysYesAndTheNextRunAsksNothing) {
    enum class Before { Own, Built, ChangedSince };
    struct Row {
        Before before;
        platform::Answer answer;  // to the question, when one is asked
        bool asked;
    };
    const std::vector<Row> rows = {
        {Before::Own, platform::Answer::No, true},          {Before::Own, platform::Answer::Yes, true},
        {Before::Built, platform::Answer::No, false},       {Before::Built, platform::Answer::Yes, false},
        {Before::ChangedSince, platform::Answer::No, true}, {Before::ChangedSince, platform::Answer::Yes, true},
    };
    for (const Row& row : rows) {
        const bool yes = row.answer == platform::Answer::Yes;
        const std::string what = std::to_string(int(row.before)) + (yes ? " yes" : " no");
        RunBench f;
        f.editor.settingsList.setValue("Extmus", "calvoro \"%f\"");
        f.open("song.mus", "t120 cde");
        const std::string mgs = f.work + "song.MGS";
        CompileSongs(f.host, f.work);
        // For Built and ChangedSince a real first run compiles the song, so the tools know it as
        // theirs. ChangedSince then overwrites it below, and from there on it must be treated like
        // the user's own file.
        if (row.before != Before::Own) {
            f.run.run();
            f.host.runs.clear();
        }
        if (row.before != Before::Built) Write(mgs, "my own song, not to be lost");
        const std::string kept = Read(mgs);
        // An answer is queued even for rows that expect no question. The count of dialogs, not the
        // file's fate alone, shows whether one was asked.
        f.editor.scripted.answers = {row.answer};
        f.run.run();

        ASSERT_EQ(f.editor.scripted.shown.size(), row.asked ? 1u : 0u) << what;
        if (row.asked) {
            const auto& shown = f.editor.scripted.shown[0];
            EXPECT_EQ(shown.text.rfind(mgs + " was not written by the build tools", 0), 0u) << what;
            EXPECT_EQ(shown.caption, "Run");
            EXPECT_EQ(shown.buttons, platform::Buttons::YesNo);
            EXPECT_EQ(shown.style.icon, platform::Icon::Warning);
            EXPECT_EQ(shown.style.defaultAnswer, platform::Answer::No);
        }
        if (row.asked && !yes) {
            EXPECT_EQ(Read(mgs), kept) << what;  // byte for byte
            EXPECT_TRUE(f.host.runs.empty()) << what;
            continue;
        }
        EXPECT_EQ(Read(mgs), "compiled song") << what;
        ASSERT_EQ(f.host.runs.size(), 2u) << what;  // the compile, then the launcher with the song
        EXPECT_EQ(f.host.runs[1].argv[1], "infile=" + mgs);

        // The song the compile wrote is its own now: the next Run replaces it unasked.
        f.editor.scripted.shown.clear();
        f.run.run();
        EXPECT_TRUE(f.editor.scripted.shown.empty()) << what;
        // Two runs from the build above and two from this one, again the compile and then the
        // launcher.
        EXPECT_EQ(f.host.runs.size(), 4u) << what;
    }
}

TEST_F(RunTest, AnMgsThatCannotBeDeletedStopsTheRunWithItsMessage) {
    editor.settingsList.setValue("Extmus", "calvoro \"%f\"");
    open("song.mus", "t120 cde");
    // A folder that is not empty cannot be removed as if it were a file, which forces the deletion
    // to fail even after the user's Yes.
    Write(work + "song.MGS/inside", "a folder stands where the song goes");
    editor.scripted.answers = {platform::Answer::Yes};
    run.run();
    // The question comes first and the error second. The compiler must not start once the old song
    // could not be cleared away.
    ASSERT_EQ(editor.scripted.shown.size(), 2u);
    const auto& shown = editor.scripted.shown[1];
    EXPECT_EQ(shown.text, "Can't write the MGS file");
    EXPECT_EQ(shown.caption, "Error");
    EXPECT_EQ(shown.style.icon, platform::Icon::Stop);
    EXPECT_TRUE(host.runs.empty());
    EXPECT_EQ(Read(work + "song.MGS/inside"), "a folder stands where the song goes");
}

TEST_F(RunTest, MusWithoutTemplateAsksNothingAndKeepsTheSong) {
    // With no command to run, the missing template has to be noticed before the song is asked
    // about or deleted; otherwise a song could be lost with nothing to replace it.
    editor.settingsList.setValue("Extmus", "");
    open("song.mus", "t120 cde");
    Write(work + "song.MGS", "my own song");
    run.run();
    ASSERT_EQ(editor.scripted.shown.size(), 1u);
    EXPECT_EQ(editor.scripted.shown[0].text, "Not exists application for this extention");
    EXPECT_EQ(Read(work + "song.MGS"), "my own song");
}

TEST_F(RunTest, MusWithoutOutputStartsNoLauncher) {
    editor.settingsList.setValue("Extmus", "calvoro %f");
    open("song.mus", "bad");
    run.run();
    // The compile is the one run: no song.MGS appeared, so there is nothing to hand to the
    // launcher.
    EXPECT_EQ(host.runs.size(), 1u);
}

TEST_F(RunTest, GWithMaingMakesTheProjectAndTranslatesTheMainFile) {
    Write(app + "wendro/mvtemp.dbpro", "name=mvtemp\nexe=mvtemp.exe\n");
    editor.settingsList.setValue("dirDB", "/db/");
    open("stage.g", "// maing=game.g;");
    run.run();
    // The project takes the open file's name: "mvtemp" becomes "stage" throughout and the breaks
    // become CR LF. The translator below is given game.g, the file that maing names.
    EXPECT_EQ(Read(work + "stage.dbpro"), "name=stage\r\nexe=stage.exe\r\n");
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_TRUE(host.runs[0].windowed);
    EXPECT_EQ(host.runs[0].argv, (Args{app + "wendro/wendro", "-g", work + "game.g", "-d", "/db/", "-r"}));
    EXPECT_TRUE(editor.opened.empty());
}

TEST_F(RunTest, GWithMaingAndNoProjectTemplateRunsNothing) {
    open("stage.g", "// maing=game.g;");
    // The project is made before the translator is started, so a missing template ends the command
    // with nothing run.
    EXPECT_THROW(run.run(), std::runtime_error);
    EXPECT_TRUE(host.runs.empty());
}

TEST_F(RunTest, AnExtensionWithoutTemplateOrAnUnsavedTabIsSaidSo) {
    open("notes.xyz", "x");
    run.run();
    // An unsaved tab has no path and thus no extension to look up; it gets the same message as an
    // unknown extension.
    editor.path = "";
    run.run();
    ASSERT_EQ(editor.scripted.shown.size(), 2u);
    for (const auto& shown : editor.scripted.shown) {
        EXPECT_EQ(shown.text, "Not exists application for this extention");
        EXPECT_EQ(shown.caption, "Run");
    }
    EXPECT_TRUE(host.runs.empty());
}

TEST_F(RunTest, BasGoesStraightToTheLauncherAsAWindowedProgram) {
    open("my prog.bas", "10 print");
    run.run();
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_TRUE(host.runs[0].windowed);
    // There is no compile step for a .bas file. The blanks in the file name and in the machine
    // option stay inside their arguments.
    EXPECT_EQ(host.runs[0].argv, (Args{app + "brakel/brakel", "infile=" + work + "my prog.bas",
                                       "outdir=" + app + "openmsxdir", "msxemu=openmsx",
                                       "option=-machine C-BIOS_MSX2"}));
}

TEST_F(RunTest, UserCommandsSaveFirstAndSkipMissingKeys) {
    open("a.txt", "cmdarg=x y;");
    editor.modified = true;
    run.userCommand(2);  // no CmdCtrlF2: nothing, not even the save
    EXPECT_EQ(editor.saves, 0);
    editor.settingsList.setValue("CmdCtrlF1", "ed \"%f\" %a %g");
    run.userCommand(1);
    EXPECT_EQ(editor.saves, 1);
    ASSERT_EQ(host.runs.size(), 1u);
    // "%a" is split into two arguments, and "%g" leaves none at all, not even an empty one, as the
    // text names no maing file.
    EXPECT_EQ(host.runs[0].argv, (Args{"ed", work + "a.txt", "x", "y"}));
    editor.modified = true;
    // A save that fails stops the command, since the program would otherwise work on the old file.
    // The count of 1 is the earlier run.
    editor.saveSucceeds = false;
    run.userCommand(1);
    EXPECT_EQ(host.runs.size(), 1u);
}

TEST_F(RunTest, SetTargetShowsThePath) {
    open("main.ccz80++", "");
    run.setTarget();
    ASSERT_EQ(editor.scripted.shown.size(), 1u);
    EXPECT_EQ(editor.scripted.shown[0].text, work + "main.ccz80++");
    EXPECT_EQ(editor.scripted.shown[0].caption, "Set target");
}

TEST(Projects, NamedAsTheTranslatorsLookForThemAndSourcesNeverOverwritten) {
    TestDir dir;
    std::string app = (dir / "suite").string() + "/";
    Write(app + "wendro/mvtemp.dbpro", "mvtemp");
    Write(app + "wendro/mvtemp.g", "start g");
    Write(app + "wendro/mvtemp.g2", "start g2");
    std::string w = dir.path().string() + "/";

    // Only the last extension is exchanged: "stage1.2.g2" gives "stage1.2.agk", and the dot inside
    // the name stays.
    EXPECT_EQ(EnsureAgkProject(app, w + "stage1.2.g2", true), w + "stage1.2.g2");
    EXPECT_EQ(Read(w + "stage1.2.agk"), "[project]\r\ndescription=\r\n\r\n[projectfiles]\r\nFILE_0=main.agc;-1\r\n");
    EXPECT_EQ(Read(w + "stage1.2.g2"), "start g2");

    Write(w + "space.g", "my own work");
    // The returned path is the source that belongs to the project. Here it already exists, so the
    // project file is made around it and the starting text from mvtemp.g is not used.
    EXPECT_EQ(EnsureDbproProject(app, w + "space.bas", true), w + "space.g");
    EXPECT_EQ(Read(w + "space.dbpro"), "space\r\n");
    EXPECT_EQ(Read(w + "space.g"), "my own work");
    // The project exists: nothing at all happens.
    EXPECT_EQ(EnsureDbproProject(app, w + "space.bas", true), std::nullopt);
}

TEST_F(RunTest, TheLoaderNamesTheProgramByItsMsxNameAndANameWithoutOneIsRefusedFirst) {
    struct Row {
        const char* name;
        std::string source;
        std::string msxName;  // empty: refused
    } rows[] = {
        {"Japanese and a blank", "テスト game.ccz80", "GAME.BIN"},
        {"long name", "averylongname.ccz80", "AVERYLON.BIN"},
        {"dots in the name", "my.long name.ccz80", "MY_LONGN.BIN"},
        {"only Japanese", "テスト.ccz80", ""},
    };
    // The rows trace the naming rule: Japanese characters and blanks drop out, a dot inside the
    // name becomes "_", letters turn to upper case and the first eight are kept. "my.long name"
    // thus gives MY_LONGN. A name with nothing left, such as "テスト", is refused.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one bench, so the files and runs of the row before must go, or the checks
        // for a refusal would find them.
        fs::remove(app + "brakel.bat");
        fs::remove(app + "brakel/autoexec.bas");
        host.runs.clear();
        open(row.source, "x");
        // The old output counts as built by the tools, so no question is asked, and for the
        // refused name it shows that the check comes before any deletion.
        BuiltBefore(app, WithExtension(editor.path, ".bin"), "old");
        if (row.msxName.empty()) {
            try {
                run.run();
                ADD_FAILURE() << "not refused";
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("テスト.bin\" has no MSX name"), std::string::npos) << e.what();
            }
            // Nothing was built: no batch, no loader, no compile, the old output kept.
            EXPECT_FALSE(fs::exists(app + "brakel.bat"));
            EXPECT_FALSE(fs::exists(app + "brakel/autoexec.bas"));
            EXPECT_TRUE(host.runs.empty());
            EXPECT_EQ(Read(WithExtension(editor.path, ".bin")), "old");
        } else {
            run.run();
            EXPECT_EQ(loader(), "1 clear200,&h84ff:bload\"" + row.msxName + "\",r:clear200,&hcfff:stop\r\n");
            EXPECT_EQ(host.runs.size(), 1u);
        }
    }
}

TEST_F(RunTest, AnEmptyCompilerSettingSaysWhichSettingToFillBeforeWritingTheBatch) {
    editor.settingsList.setValue("Ccz80", "");
    // The templates are made from the settings, so they are written again to carry the empty
    // compiler name.
    WriteBuildTemplates(editor.settingsList, app);
    open("game.ccz80", "x");
    // Guard catches the exception and shows its text as a message, which is how the wording can be
    // checked among the dialogs.
    platform::Guard(editor.scripted, [this] { run.run(); });
    ASSERT_EQ(editor.scripted.shown.size(), 1u);
    EXPECT_EQ(editor.scripted.shown[0].text, "ccz80 is not set: View > MSX setting");
    EXPECT_FALSE(fs::exists(app + "brakel.bat"));
    EXPECT_TRUE(host.runs.empty());
}

TEST_F(RunTest, NewDbproAndNewAgkFromTheShippedTemplates) {
    for (const char* name : {"mvtemp.dbpro", "mvtemp.g", "mvtemp.g2"})
        Write(app + "wendro/" + name, Read(std::string(SHIPPED_TEMPLATES) + "/" + name));
    // The names typed into the two dialogs have no extension; the commands add those of the
    // project file and its source.
    editor.scripted.values = {work + "space", work + "demo"};
    NewProjectCommand(editor, false);
    NewProjectCommand(editor, true);
    // The dialog opens in the suite's projects folder.
    ASSERT_EQ(editor.scripted.shown.size(), 2u);
    EXPECT_EQ(editor.scripted.shown[0].text, app + "projects/");
    EXPECT_EQ(editor.scripted.shown[1].text, app + "projects/");
    EXPECT_EQ(editor.opened, (Args{work + "space.g", work + "demo.g2"}));
    const std::string dbpro = Read(work + "space.dbpro");
    // No trace of the template's own name may remain, since the project would then point at files
    // that do not exist.
    EXPECT_EQ(dbpro.find("mvtemp"), std::string::npos);
    EXPECT_NE(dbpro.find("main=space.dba\r\n"), std::string::npos);
    EXPECT_NE(dbpro.find("project name=space\r\n"), std::string::npos);
    EXPECT_EQ(Read(work + "space.g"), Read(app + "wendro/mvtemp.g"));
    EXPECT_EQ(Read(work + "demo.g2"), Read(app + "wendro/mvtemp.g2"));
    EXPECT_EQ(Read(work + "demo.agk"), "[project]\r\ndescription=\r\n\r\n[projectfiles]\r\nFILE_0=main.agc;-1\r\n");
}

TEST_F(RunTest, AFailedNewLeavesNothingHalfMade) {
    // The project template is present but its source is not, so the command fails partway. The
    // project file must not stay behind, because a later attempt would find it and take the
    // project as already made.
    Write(app + "wendro/mvtemp.dbpro", "main=mvtemp.dba\r\n");  // the starting sources are missing
    for (bool agk : {false, true}) {
        editor.scripted.values = {work + "game"};
        platform::Guard(editor.scripted, [&] { NewProjectCommand(editor, agk); });
    }
    EXPECT_FALSE(fs::exists(work + "game.dbpro"));
    EXPECT_FALSE(fs::exists(work + "game.agk"));
    EXPECT_TRUE(editor.opened.empty());
    Args messages;
    // The list of dialogs also holds the two requests for a name, so entries are picked by kind
    // before the messages are compared.
    for (const auto& shown : editor.scripted.shown)
        if (shown.kind == "message") messages.push_back(shown.text);
    EXPECT_EQ(messages, (Args{"file not found: " + app + "wendro/mvtemp.g", "file not found: " + app + "wendro/mvtemp.g2"}));
}
