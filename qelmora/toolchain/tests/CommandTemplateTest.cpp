/*
 * Tests the path from a template string to a started program. ExpandRunTemplate splits the
 * template into arguments, fills in the placeholders, picks the working folder and notes whether
 * %g asked for a window. RunCommandTemplate supplies the selection and settings, then hands the
 * result to the console or the windowed start of the host, here a recording one. FileSizeOf is
 * tested separately against real files.
 */
#include "CommandTemplate.h"
#include "FakeEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace qelmora;
using Args = std::vector<std::string>;

// Values go in after the template is split, so blanks, quotes, semicolons or a %g in a file name
// stay plain text in one argument. The exception is %a standing alone, which is split as a list:
// "-v -w" gives two arguments, while "-x%a" with "1 2" gives the single argument "-x1 2". A
// placeholder that is empty and stands alone adds no argument.
TEST(ExpandRunTemplate, EveryValueStaysOneArgumentAndIsNeverExpandedAgain) {
    struct Row {
        const char* name;
        const char* templ;
        std::string file;
        std::string args;
        Args argv;
        bool windowed;
    } rows[] = {
        {"blanks", "tool \"%f\" -o x", "/w/my game.bas", "", {"tool", "/w/my game.bas", "-o", "x"}, false},
        {"unquoted still one", "tool %f", "/w/my game.bas", "", {"tool", "/w/my game.bas"}, false},
        {"quote in the name", "tool %f", "/w/a\"b.bas", "", {"tool", "/w/a\"b.bas"}, false},
        {"semicolon", "tool %f", "/w/a;rm x.bas", "", {"tool", "/w/a;rm x.bas"}, false},
        {"%g in the name stays text", "tool %f", "/w/100%g.bas", "", {"tool", "/w/100%g.bas"}, false},
        {"other placeholders in the name", "tool %f %a", "/w/%a%s%d.bas", "-q",
         {"tool", "/w/%a%s%d.bas", "-q"}, false},
        {"Japanese name", "tool %f", "/w/ゲーム 1.bas", "", {"tool", "/w/ゲーム 1.bas"}, false},
        {"cmdarg is a list", "tool %a %f", "/w/a.bas", "-v -w", {"tool", "-v", "-w", "/w/a.bas"}, false},
        {"cmdarg quoted group", "tool %a", "/w/a.bas", "-o \"x y\"", {"tool", "-o", "x y"}, false},
        {"cmdarg inside an argument is text", "tool -x%a", "/w/a.bas", "1 2", {"tool", "-x1 2"}, false},
        {"cmdarg holding %s stays", "tool %a", "/w/a.bas", "%s", {"tool", "%s"}, false},
        {"empty placeholder leaves no argument", "tool %a %s %f", "/w/a.bas", "", {"tool", "/w/a.bas"}, false},
        {"folder", "tool %d", "/w/x/a.bas", "", {"tool", "/w/x/"}, false},
        {"no folder: no argument", "tool %d %f", "New1", "", {"tool", "New1"}, false},
        {"%g windowed and removed", "ed \"%f\" %g", "/w/a.txt", "", {"ed", "/w/a.txt"}, true},
        {"%g at the start", "%gед %f", "/w/a.txt", "", {"ед", "/w/a.txt"}, true},
        {"%g inside a quoted argument", "tool \"x%g\"", "/w/a.txt", "", {"tool", "x"}, true},
        {"%b and %B differ", "tool %b %B", "/w/a.g", "", {"tool", "/db/", "/agk/"}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TemplateValues v;
        v.file = row.file;
        v.args = row.args;
        // %b takes dirDB and %B takes dirAGK, so placeholder letters are case-sensitive.
        v.dirDB = "/db/";
        v.dirAGK = "/agk/";
        ExpandedCommand cmd = ExpandRunTemplate(row.templ, v, "/app/");
        EXPECT_EQ(cmd.argv, row.argv);
        EXPECT_EQ(cmd.windowed, row.windowed);
    }
}

// Files normally run in their own folder, and a name without a folder gives an empty one. A path
// containing .ccz80 runs in the editor's folder instead, even when only a parent folder matches.
TEST(ExpandRunTemplate, WorkingFolderIsTheEditorsForTheCcz80Family) {
    struct Row {
        std::string file;
        std::string workDir;
    } rows[] = {
        {"/w/game.ccz80", "/app/"},
        {"/w/game.ccz80++", "/app/"},
        {"/w/x.ccz80/a.bas", "/app/"},  // the rule looks at the whole path
        {"/w/a.bas", "/w/"},
        {"New1", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        TemplateValues v;
        v.file = row.file;
        EXPECT_EQ(ExpandRunTemplate("tool %f", v, "/app/").workDir, row.workDir);
    }
}

TEST(RunCommandTemplate, UsesTheSelectionAndSettingsAndChoosesConsoleOrWindow) {
    FakeEditor ed;
    RecordingHost host;
    // The selection arrives as Shift_JIS bytes, but the argument is expected in UTF-8, so it is
    // converted on the way.
    ed.selection = "\x82\xa0";  // Shift_JIS hiragana a
    // The blank tests that an unquoted %b still yields one argument when its value comes from the
    // settings.
    ed.settingsList.setValue("dirDB", "/db dir/");
    RunCommandTemplate(ed, host, "tool \"%s\" %b", "/w/a.bas", "");
    RunCommandTemplate(ed, host, "tool %f %g", "/w/a.bas", "");
    ASSERT_EQ(host.runs.size(), 2u);
    EXPECT_EQ(host.runs[0].argv, (Args{"tool", "あ", "/db dir/"}));
    EXPECT_FALSE(host.runs[0].windowed);
    EXPECT_EQ(host.runs[0].cwd, "/w/");
    // The %g in the second template sends it to startWindowed; the first went to the console.
    EXPECT_TRUE(host.runs[1].windowed);
}

TEST(RunCommandTemplate, AWindowedProgramThatCannotStartIsSaidSo) {
    FakeEditor ed;
    RecordingHost host;
    // The host still records the run, but reports failure and fills in the error text, which must
    // reach the user in exactly one message.
    host.startFails = true;
    RunCommandTemplate(ed, host, "nosuchtool %f %g", "/w/a.bas", "");
    ASSERT_EQ(ed.scripted.shown.size(), 1u);
    EXPECT_EQ(ed.scripted.shown[0].text, "not found: nosuchtool");
}

TEST(FileSizeOf, ZeroForMissingFilesAndFolders) {
    auto dir = std::filesystem::temp_directory_path();
    std::string f = (dir / "qelmora-filesize-test.bin").string();
    // The temporary stream closes at the end of this statement, so all five bytes are in the file
    // before its size is read.
    std::ofstream(f) << "12345";
    EXPECT_EQ(FileSizeOf(f), 5u);
    std::filesystem::remove(f);
    EXPECT_EQ(FileSizeOf(f), 0u);
    // A folder exists but still counts as 0, so a result of 0 does not prove that the path is
    // free.
    EXPECT_EQ(FileSizeOf(dir.string()), 0u);
}
