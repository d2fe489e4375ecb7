// End to end: the real console and batch runner, with the fake program standing in for
// the compilers, Calvoro and the launcher.
#include "BuildTemplates.h"
#include "EditorSettings.h"
#include "FakeEditor.h"
#include "FrmCmd.h"
#include "TestDir.h"
#include "TestFiles.h"
#include "Toolchain.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace qelmora;
using Args = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

struct Record {
    std::string prog;
    std::string cwd;
    Args args;
};

std::vector<Record> ReadLog(const fs::path& log) {
    std::vector<Record> records;
    std::istringstream in(Read(log));
    for (std::string line; std::getline(in, line);) {
        if (line == "run") {
            records.emplace_back();
            continue;
        }
        size_t tab = line.find('\t');
        if (tab == std::string::npos || records.empty()) continue;
        std::string key = line.substr(0, tab), value = line.substr(tab + 1);
        if (key == "prog") records.back().prog = value;
        if (key == "cwd") records.back().cwd = value;
        if (key == "arg") records.back().args.push_back(value);
    }
    return records;
}

// Processes whose command line holds text.
std::vector<pid_t> ProcessesWith(const std::string& text) {
    std::vector<pid_t> pids;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        try {
            if (Read(entry.path() / "cmdline").find(text) != std::string::npos) pids.push_back(std::stoi(name));
        } catch (const std::exception&) {
            // the process ended while it was being read
        }
    }
    return pids;
}

// Long enough for a loaded machine; a wait ends as soon as what it waits for is there.
constexpr int kWaitMs = 30000;

// What the prompts showed, for a failure's message.
std::string ShownTexts(const platform::ScriptedPrompts& prompts) {
    std::string texts;
    for (const auto& shown : prompts.shown) texts += "\n[" + shown.caption + "] " + shown.text;
    return texts;
}

struct ToolchainE2E : ::testing::Test {
    TestDir dir;
    platform::WindowRegistry registry{dir.path()};
    FakeEditor editor;
    std::string app, work, log;

    ToolchainE2E() {
        // Blanks in both folders: every path must stay one argument.
        app = (dir / "my suite").string() + "/";
        work = (dir / "my work").string() + "/";
        log = (dir / "log").string();
        fs::create_directories(app + "brakel");
        fs::create_directories(work);
        fs::create_symlink(RUNBAT, app + "runbat");
        fs::create_symlink(FAKETOOL, app + "brakel/brakel");
        fs::create_symlink(FAKETOOL, dir / "ccz80");
        fs::create_symlink(FAKETOOL, dir / "ccz80pp");
        editor.app = app;
        auto& s = editor.settingsList;
        s.setValue("MSXEmulator", "openmsx");
        s.setValue("DirAsDisk", app + "openmsxdir");
        s.setValue("Machine", "-machine C-BIOS_MSX2");
        s.setValue("Ccz80", (dir / "ccz80").string());
        s.setValue("Ccz80p", (dir / "ccz80pp").string());
        s.setValue("Ccz80Org", "8500");
        s.setValue("Ccz80Include", "/inc");
        s.setValue("Ccz80pPath", "/cls");
        s.setValue("Ccz80GenBas", "1");
        s.setValue("Ccz80Loader", "clear200,&h84ff:%a1:bload\"%f\",r:%a2:clear200,&hcfff:stop");
        WriteBuildTemplates(s, app);
        setenv("FAKETOOL_LOG", log.c_str(), 1);
    }
    ~ToolchainE2E() override {
        for (const char* v : {"FAKETOOL_LOG", "FAKETOOL_WRITE", "FAKETOOL_RUN", "FAKETOOL_SLEEP_MS"}) unsetenv(v);
    }
    void open(const std::string& name, const std::string& text) {
        editor.path = work + name;
        editor.text = text;
        std::ofstream(editor.path) << text;
    }
    Args launcherArgs(const std::string& bin) {
        return {"infile=" + bin, "outdir=" + app + "openmsxdir", "msxemu=openmsx", "org=8500", "bloader=1",
                "option=-machine C-BIOS_MSX2"};
    }
};

}  // namespace

TEST_F(ToolchainE2E, Ccz80CompilerRunsTheBatchAndTheLauncherGetsItsArguments) {
    Toolchain toolchain(editor, registry);
    open("game.ccz80", "// cmdarg=-v;\r\n");
    // The compiler writes the binary and runs its post-build step, as ccz80 does.
    setenv("FAKETOOL_WRITE", (work + "game.bin=BIN").c_str(), 1);
    setenv("FAKETOOL_RUN", ("\"" + app + "runbat\" brakel.bat").c_str(), 1);
    toolchain.run();

    auto records = ReadLog(log);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].prog, (dir / "ccz80").string());
    EXPECT_EQ(records[0].cwd + "/", app);
    EXPECT_EQ(records[0].args, (Args{work + "game.ccz80", "/org=#8500", "/include=" + work + ";/inc",
                                     "/post=brakel.bat"}));
    EXPECT_EQ(records[1].prog, app + "brakel/brakel");
    EXPECT_EQ(records[1].args, launcherArgs(work + "game.bin"));
    EXPECT_EQ(Read(app + "brakel/autoexec.bas"), "1 clear200,&h84ff:bload\"GAME.BIN\",r:clear200,&hcfff:stop\r\n");
    EXPECT_FALSE(toolchain.consoleRunning());
}

TEST_F(ToolchainE2E, Ccz80ppBatchIsRunByTheEditorInTheConsole) {
    Toolchain toolchain(editor, registry);
    open("game.ccz80++", "void main() {}");
    setenv("FAKETOOL_WRITE", (work + "game.bin=BIN").c_str(), 1);
    setenv("FAKETOOL_STDOUT", "compiled\\n", 1);
    toolchain.run();
    unsetenv("FAKETOOL_STDOUT");

    auto records = ReadLog(log);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].prog, (dir / "ccz80pp").string());
    EXPECT_EQ(records[0].args, (Args{work + "game.ccz80++", "/org=#8500", "/path=" + work + ";/cls", "/msg=warning"}));
    EXPECT_EQ(records[1].prog, app + "brakel/brakel");
    EXPECT_EQ(records[1].cwd + "/", app);
    EXPECT_EQ(records[1].args, launcherArgs(work + "game.bin"));
    EXPECT_NE(toolchain.console()->outputText().find("compiled"), std::string::npos);
}

TEST_F(ToolchainE2E, ASecondRunDuringABuildIsRefusedAndChangesNoFile) {
    Toolchain toolchain(editor, registry);
    open("game.ccz80", "x");
    // The compiler runs until the second run has been tried, then it is ended as Esc
    // ends it: no timing decides whether the two runs meet.
    setenv("FAKETOOL_SLEEP_MS", "60000", 1);
    std::string batchDuring, batchAfterRefusal;
    // Handled by the first turn of the console's wait for the compiler; tied to the
    // toolchain, so a run that ends first leaves nothing firing into the next test.
    QTimer::singleShot(0, &toolchain, [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ReadLog(log).empty(); }, kWaitMs));
        batchDuring = Read(app + "brakel.bat");
        open("other.ccz80", "y");
        editor.modified = true;
        toolchain.run();
        batchAfterRefusal = Read(app + "brakel.bat");
        toolchain.console()->terminateChild();
    });
    toolchain.run();

    ASSERT_FALSE(batchDuring.empty());
    EXPECT_EQ(batchAfterRefusal, batchDuring);
    EXPECT_EQ(editor.saves, 0);
    EXPECT_FALSE(fs::exists(work + "other.bin"));
    ASSERT_EQ(editor.scripted.shown.size(), 1u);
    EXPECT_EQ(editor.scripted.shown[0].text, "running...");
    EXPECT_EQ(ReadLog(log).size(), 1u);
}

TEST_F(ToolchainE2E, MusicCompileFromASuiteFolderWithABlankHandsTheMgsToTheLauncher) {
    // The template the settings store gives: at first run, and in place of the old
    // unquoted default that earlier versions stored.
    struct Row {
        const char* name;
        std::vector<std::string> stored;
    };
    const Row rows[] = {
        {"first run", {}},
        {"old unquoted default", {"Ver=109", "ListBoxY=17", "Extmus=" + app + "mgsc/calvoro \"%f\" -t"}},
    };
    fs::create_directories(app + "mgsc");
    fs::create_symlink(FAKETOOL, app + "mgsc/calvoro");
    editor.settingsList.setValue("EmuKind", "1");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        platform::SettingsList stored;
        for (const std::string& line : row.stored) stored.lines().push_back(line);
        if (row.stored.empty()) StoreFirstRunDefaults(stored);
        UpgradeSettings(stored, app);
        editor.settingsList.setValue("Extmus", stored.value("Extmus"));
        fs::remove(log);
        Toolchain toolchain(editor, registry);
        open("my song.mus", "t120 cde");
        setenv("FAKETOOL_WRITE", (work + "my song.MGS=MGS").c_str(), 1);
        toolchain.run();
        // The launcher is started and forgotten: wait for its record, then for its end,
        // since it goes on acting on the song (the fake writes it too) after the record.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ReadLog(log).size() >= 2; }, kWaitMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return ProcessesWith("infile=" + work).empty(); }, kWaitMs));
        auto records = ReadLog(log);
        ASSERT_EQ(records.size(), 2u) << toolchain.console()->outputText() << ShownTexts(editor.scripted);
        EXPECT_EQ(records[0].prog, app + "mgsc/calvoro");
        EXPECT_EQ(records[0].args, (Args{work + "my song.mus", "-t"}));
        EXPECT_EQ(records[1].prog, app + "brakel/brakel");
        EXPECT_EQ(records[1].args,
                  (Args{"infile=" + work + "my song.MGS", "msxemu=openmsx", "outdir=" + app + "openmsxdir"}));
        EXPECT_TRUE(editor.scripted.shown.empty()) << ShownTexts(editor.scripted);
        // The fake launcher wrote the song again after the editor recorded it (the real
        // one only reads it): the next row would be asked about a song changed since.
        fs::remove(work + "my song.MGS");
    }
}

TEST_F(ToolchainE2E, ViewSourcePlaysTheCompiledSongAndASecondPressStopsThatPlayer) {
    fs::create_directories(app + "mgsc");
    fs::create_symlink(FAKETOOL, app + "mgsc/calvoro");
    editor.settingsList.setValue("Extmus", "\"" + app + "mgsc/calvoro\" \"%f\" -t");
    // The player plays until it is stopped.
    const std::string player = (dir / "mgs player").string();
    std::ofstream(player) << "#!/usr/bin/perl\nsleep 120;\n";
    fs::permissions(player, fs::perms::owner_all);
    editor.settingsList.setValue("MgsPlayer", player);
    Toolchain toolchain(editor, registry);
    open("tune.mus", "t120 cde");
    setenv("FAKETOOL_WRITE", (work + "tune.MGS=MGS").c_str(), 1);

    toolchain.viewSource();
    const std::string song = work + "tune.MGS";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ProcessesWith(song).empty(); }, kWaitMs));
    ASSERT_EQ(ProcessesWith(song).size(), 1u) << toolchain.console()->outputText();
    EXPECT_EQ(ReadLog(log).size(), 1u);

    toolchain.viewSource();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ProcessesWith(song).empty(); }, kWaitMs));
    EXPECT_EQ(ReadLog(log).size(), 1u);  // the second press compiled nothing
    EXPECT_TRUE(editor.scripted.shown.empty());
}
