/*
 * Presses the "view source" command on documents of different kinds and checks which programs it
 * would run, which files it removes or writes, and what it tells the user. The fixture opens a
 * document in a work folder, press runs the command, and the recording host keeps the argument
 * lists instead of starting programs. Where a test needs compiler output, its onRun callback
 * writes the file during the recorded run. A thread through the tests is that old output must be
 * gone before a compile, while a file the user made may go only after a Yes.
 */
#include "BuildTemplates.h"
#include "FakeEditor.h"
#include "TestDir.h"
#include "TestFiles.h"
#include "ViewSource.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace qelmora;
using Args = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// Answers false to a request to close a window and notes program and caption, so no real window is
// touched.
struct NoWindows : ProgramWindows {
    std::vector<std::string> asked;
    bool closeWindow(const std::string& program, const std::string& caption) override {
        asked.push_back(program + "|" + caption);
        return false;
    }
};

// The view member is built from references to the three fakes, so it has to be declared after
// them.
struct ViewSourceTest : ::testing::Test {
    TestDir dir;
    FakeEditor editor;
    RecordingHost host;
    NoWindows windows;
    ViewSource view{editor, host, windows};
    std::string app, work;

    ViewSourceTest() {
        app = (dir / "suite").string() + "/";
        // The space in "my work" is deliberate in effect: a path that is not quoted or passed as
        // one argument shows up as a failed comparison. Both folders end in a slash because names
        // are simply appended to them.
        work = (dir / "my work").string() + "/";
        fs::create_directories(app);
        fs::create_directories(work);
        editor.app = app;
        auto& s = editor.settingsList;
        s.setValue("MSXEmulator", "openmsx");
        s.setValue("Ccz80", "ccz80");
        s.setValue("Ccz80p", "ccz80pp");
        s.setValue("Ccz80Org", "8500");
        // The quotes keep the file one argument when %f is replaced, even though the work folder
        // has a space: the run gets "calvoro", the full path of song.mus and "-t".
        s.setValue("Extmus", "calvoro \"%f\" -t");
        // Comes after the settings it reads; a test that changes a compiler setting has to write
        // the templates again.
        WriteBuildTemplates(s, app);
    }
    // The document's contents do not matter to these tests, only its extension and that it exists
    // on disk.
    void open(const std::string& name) {
        editor.path = work + name;
        Write(editor.path, "x");
    }
    // Runs as the menu does: an exception becomes the message shown.
    void press() { platform::Guard(editor.scripted, [this] { view.run(); }); }
    // Questions are in this list as well as plain messages, in the order they were shown.
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& m : editor.scripted.shown) texts.push_back(m.text);
        return texts;
    }
};

TEST_F(ViewSourceTest, AnAssemblerFileOfTheUsersOwnIsKeptUnlessTheUserSaysYes) {
    // One fixture serves both rounds, so runs and messages are cleared at the start of a round.
    for (const platform::Answer answer : {platform::Answer::No, platform::Answer::Yes}) {
        host.runs.clear();
        editor.scripted.shown.clear();
        open("game.ccz80");
        Write(work + "game.asm", "; hand-written\r\n");
        editor.scripted.answers = {answer};
        press();
        ASSERT_EQ(messages().size(), 1u);
        // A search from the end that may only match at position 0 tests whether the text starts
        // with these words.
        EXPECT_EQ(messages()[0].rfind(work + "game.asm was not written by the build tools", 0), 0u);
        EXPECT_EQ(editor.scripted.shown[0].caption, "View source");
        if (answer == platform::Answer::No) {
            EXPECT_EQ(Read(work + "game.asm"), "; hand-written\r\n");
            EXPECT_TRUE(host.runs.empty());
        } else {
            // After a Yes the file is deleted before the compile. The recorded run writes nothing,
            // so it stays missing.
            EXPECT_FALSE(fs::exists(work + "game.asm"));
            EXPECT_EQ(host.runs.size(), 1u);
        }
    }
}

TEST_F(ViewSourceTest, CompilersWriteTheViewerBatchAndShowFreshAssembler) {
    struct Row {
        const char* ext;
        std::string batch;
        Args compile;
        bool asmWritten;
        size_t runs;  // the compile, then for ccz80++ the batch when there is assembler
    };
    // The quotes go around the whole infile argument, since the path inside it has a space.
    const std::string viewer = "\"" + app + "brakel/brakel\" \"infile=" + work + "game.asm\" view=1\r\n";
    // For ccz80 the /post option names the batch, so the compile is the only run. For ccz80++ the
    // batch is a run of its own, and the last row shows that it is left out when the compile wrote
    // no assembler.
    const Row rows[] = {
        {"ccz80", viewer, {"ccz80", work + "game.ccz80", "/org=#8500", "/include=" + work + ";", "/post=brakel.bat", "/asm"},
         true, 1},
        {"ccz80++", "@echo off\r\n" + viewer,
         {"ccz80pp", work + "game.ccz80++", "/org=#8500", "/path=" + work + ";", "/msg=warning", "/out=assembler"}, true, 2},
        {"ccz80++", "@echo off\r\n" + viewer,
         {"ccz80pp", work + "game.ccz80++", "/org=#8500", "/path=" + work + ";", "/msg=warning", "/out=assembler"}, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.ext) + (row.asmWritten ? " with output" : " failing"));
        host.runs.clear();
        open(std::string("game.") + row.ext);
        // Marks the old file as the tools' own output, so it is replaced without a question; the
        // empty message list below depends on this.
        BuiltBefore(app, work + "game.asm", "old");
        // Starts as true so that the check below also fails when no compile ran at all.
        bool oldAsmSeen = true;
        host.onRun = [&](const RecordingHost::Run& run) {
            // The callback is called for the batch run too, which must neither look at the
            // assembler file nor write it.
            if (run.argv[0] != "ccz80" && run.argv[0] != "ccz80pp") return;
            // Looks at the moment of the compile: an old file still there could be shown as the
            // result of a compile that failed.
            oldAsmSeen = fs::exists(work + "game.asm");
            if (row.asmWritten) Write(work + "game.asm", "new");
        };
        press();
        EXPECT_TRUE(messages().empty());
        EXPECT_FALSE(oldAsmSeen);
        EXPECT_EQ(Read(app + "brakel.bat"), row.batch);
        ASSERT_EQ(host.runs.size(), row.runs);
        EXPECT_EQ(host.runs[0].argv, row.compile);
        EXPECT_EQ(host.runs[0].cwd, app);
        if (row.runs == 2) {
            EXPECT_EQ(host.runs[1].argv, (Args{app + "runbat", "brakel.bat"}));
            EXPECT_EQ(host.runs[1].cwd, app);
        }
    }
}

// The document is modified here, so the save count of 0 shows that the refusal comes even before
// the save.
TEST_F(ViewSourceTest, RefusedWhileTheConsoleIsBusyBeforeAnythingIsWritten) {
    open("game.ccz80");
    editor.modified = true;
    host.busy = true;
    press();
    EXPECT_EQ(messages(), Args{"running..."});
    EXPECT_EQ(editor.saves, 0);
    EXPECT_FALSE(fs::exists(app + "brakel.bat"));
    EXPECT_TRUE(host.runs.empty());
}

TEST_F(ViewSourceTest, AnEmptyCompilerSettingSaysWhichSettingToFill) {
    for (const char* ext : {"ccz80", "ccz80++"}) {
        editor.settingsList.setValue(std::string(ext) == "ccz80" ? "Ccz80" : "Ccz80p", "");
        // The templates must follow the emptied setting, or the command would still find the
        // compiler's name in them.
        WriteBuildTemplates(editor.settingsList, app);
        open(std::string("game.") + ext);
        press();
    }
    // Messages are not cleared between the two rounds, so both are expected, in the order of the
    // loop.
    EXPECT_EQ(messages(), (Args{"ccz80 is not set: View > MSX setting", "ccz80++ is not set: View > MSX setting"}));
    EXPECT_TRUE(host.runs.empty());
}

TEST_F(ViewSourceTest, BasicGoesToTheLauncherViewer) {
    open("my prog.bas");
    press();
    ASSERT_EQ(host.runs.size(), 1u);
    // The arguments go to the program as a list, so the space in "my prog.bas" needs no quotes,
    // unlike in the batch file.
    EXPECT_EQ(host.runs[0].argv, (Args{app + "brakel/brakel", "infile=" + work + "my prog.bas", "view=1"}));
    EXPECT_TRUE(host.runs[0].windowed);
}

TEST_F(ViewSourceTest, TranslatorOutputIsShownFromDisk) {
    const std::string db = (dir / "dbpro").string() + "/";
    struct Row {
        const char* name;
        const char* source;
        std::string dirDB;
        std::string written;  // "" when the output is missing
        std::string expected;  // the file shown, or the message
    } rows[] = {
        {"DarkBASIC Pro dump", "game.g", db, db + "TEMP/FullSourceDump.dba", db + "TEMP/FullSourceDump.dba"},
        {"AGK main", "game.g2", "", work + "main.agc", work + "main.agc"},
        {"dump missing", "game.g", db + "none/", "", "file not found: " + db + "none/TEMP/FullSourceDump.dba"},
        {"folder not set", "game.g", "", "", "DarkBASIC pro dir is not set: View > DarkBasic setting"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        editor.reopened.clear();
        editor.scripted.shown.clear();
        editor.settingsList.setValue("dirDB", row.dirDB);
        if (!row.written.empty()) Write(row.written, "out");
        open(row.source);
        press();
        if (row.written.empty()) {
            EXPECT_EQ(messages(), Args{row.expected});
            EXPECT_TRUE(editor.reopened.empty());
        } else {
            EXPECT_TRUE(messages().empty());
            EXPECT_EQ(editor.reopened, Args{row.expected});
        }
    }
}

TEST_F(ViewSourceTest, AFailedSongCompilePlaysNoOldSong) {
    // A player must be set, or the command would stop before the compile; the file itself is never
    // created.
    editor.settingsList.setValue("MgsPlayer", (dir / "player").string());
    open("song.mus");
    // The recorded compile writes no song. If the old one were left in place, it would pass for
    // the new one, so it has to be deleted first and its absence reported.
    BuiltBefore(app, work + "song.MGS", "old song");
    press();
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_EQ(host.runs[0].argv, (Args{"calvoro", work + "song.mus", "-t"}));
    EXPECT_FALSE(fs::exists(work + "song.MGS"));
    EXPECT_EQ(messages(), Args{"The song was not compiled: " + work + "song.MGS"});
}

TEST_F(ViewSourceTest, ASongOfTheUsersOwnIsKeptUnlessTheUserSaysYesAndTheCompiledOneIsReplacedUnasked) {
    // No player starts: what matters here is the song before the compile.
    editor.settingsList.setValue("MgsPlayer", (dir / "no player").string());
    host.onRun = [this](const RecordingHost::Run&) { Write(work + "song.MGS", "compiled song"); };
    // Counts only the yes-or-no questions, so a message about the missing player does not disturb
    // the numbers. The list is never cleared, so the count runs on over the three presses: 1, 2,
    // 2.
    const auto questions = [this] {
        size_t n = 0;
        for (const auto& m : editor.scripted.shown) n += m.buttons == platform::Buttons::YesNo;
        return n;
    };
    open("song.mus");
    Write(work + "song.MGS", "my own song");
    editor.scripted.answers = {platform::Answer::No};
    press();
    EXPECT_EQ(questions(), 1u);
    EXPECT_EQ(editor.scripted.shown[0].caption, "View source");
    // No is the preselected answer, so a hasty Enter keeps the user's song.
    EXPECT_EQ(editor.scripted.shown[0].style.defaultAnswer, platform::Answer::No);
    EXPECT_EQ(Read(work + "song.MGS"), "my own song");
    EXPECT_TRUE(host.runs.empty());

    editor.scripted.answers = {platform::Answer::Yes};
    press();
    EXPECT_EQ(questions(), 2u);
    EXPECT_EQ(Read(work + "song.MGS"), "compiled song");
    EXPECT_EQ(host.runs.size(), 1u);

    // The song on disk now comes from the compile before, so it is replaced without asking: the
    // runs go up to 2 while the questions stay at 2.
    press();
    EXPECT_EQ(questions(), 2u);
    EXPECT_EQ(host.runs.size(), 2u);
}

// The fixture sets no MgsPlayer, and a compile whose song could not be played is not started.
TEST_F(ViewSourceTest, MissingPlayerIsSaidBeforeCompiling) {
    open("song.mus");
    press();
    EXPECT_EQ(messages(), Args{"MGS Player is not set: View > MSX setting"});
    EXPECT_TRUE(host.runs.empty());
}

}  // namespace
