/*
 * Checks how PlanLaunch turns a command template, the chosen files and a LaunchContext into a
 * plan: a program with its argument list and working folder, a document to open, or a failure. The
 * plans are only inspected, not run. IsProgramTemplate is checked beside it, since it answers for
 * the template alone whether a program would be started. The fixture supplies a real executable
 * script, because the kind of plan depends on what is on disk.
 */
#include "LaunchTemplate.h"

#include "AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace dorvane {
namespace {

namespace fs = std::filesystem;

class LaunchTemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("dorvane_launch_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "app");
        fs::create_directories(dir / "my tools");
        // The blank in this path means that templates have to quote the program.
        tool = (dir / "my tools" / "view").string();
        platform::WriteFileAtomic(tool, "#!/bin/sh\n");
        chmod(tool.c_str(), 0755);
        platform::WriteFileAtomic(dir / "app" / "readme.txt", "help");
        ctx.appDir = (dir / "app").string() + "/";
        ctx.folder = "/data/in/";
        ctx.desktopDir = "/home/me/Desktop/";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string tool;
    LaunchContext ctx;
};

TEST_F(LaunchTemplateTest, HostileFileNamesStayOneArgument) {
    const std::string q = "\"" + tool + "\"";
    // The template is split before names are put in, so blanks, quotes or a %dir inside a name
    // stay in one argument. Without %file or %nofiles the files are appended: "%path%name" gives
    // /data/in/report and then /data/in/report.txt.
    struct Row {
        const char* name;
        std::string templ;
        std::vector<std::string> files;
        std::string caption;
        std::vector<std::string> argv;  // after the program
    } rows[] = {
        {"files at the end", q, {"/data/in/a b.txt"}, "a b.txt", {"/data/in/a b.txt"}},
        {"path and name", q + " %path%name", {"/data/in/report.txt"}, "report.txt",
         {"/data/in/report", "/data/in/report.txt"}},
        {"dir drops the slash", q + " %noquote%dir", {}, "", {"/data/in"}},
        {"%file in place", q + " x %file -y", {"/data/in/p.zip"}, "p.zip", {"x", "/data/in/p.zip", "-y"}},
        {"%nofiles", q + " %nofiles", {"/data/in/p.zip"}, "p.zip", {}},
        {"semicolon and dollar", q + " %file", {"/data/in/a;rm -rf ~ $(id).txt"}, "", {"/data/in/a;rm -rf ~ $(id).txt"}},
        {"quotes in a name", q, {"/data/in/say \"hi\".txt"}, "", {"/data/in/say \"hi\".txt"}},
        {"leading dash", q, {"/data/in/-rf"}, "-rf", {"/data/in/-rf"}},
        {"a variable inside a name is not expanded", q + " %file", {"/data/in/%dir%name"}, "%dir%name",
         {"/data/in/%dir%name"}},
        {"several files", q + " --all", {"/data/in/a", "/data/in/b c"}, "a", {"--all", "/data/in/a", "/data/in/b c"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ctx.firstCaption = r.caption;
        LaunchPlan p = PlanLaunch(r.templ, r.files, ctx);
        ASSERT_EQ(p.kind, LaunchPlan::Program);
        ASSERT_FALSE(p.argv.empty());
        EXPECT_EQ(p.argv[0], tool);
        EXPECT_EQ(std::vector<std::string>(p.argv.begin() + 1, p.argv.end()), r.argv);
        // A program given with its path runs in its own folder; one found by bare name, as in the
        // next test, runs in ctx.folder.
        EXPECT_EQ(p.cwd, (dir / "my tools").string() + "/");
    }
}

TEST_F(LaunchTemplateTest, FlagsProgramsOnPathDocumentsAndFailures) {
    ctx.firstCaption = "pack.zip";
    LaunchPlan p = PlanLaunch("true x %file %opendir %refresh", {"/data/in/pack.zip"}, ctx);
    ASSERT_EQ(p.kind, LaunchPlan::Program);
    // %opendir and %refresh set fields of the plan and leave no argument behind.
    EXPECT_EQ(p.argv, (std::vector<std::string>{"true", "x", "/data/in/pack.zip"}));
    EXPECT_EQ(p.cwd, "/data/in/");
    EXPECT_TRUE(p.refresh);
    // The folder to open is ctx.folder plus the caption without its extension: /data/in/ and
    // pack.zip give /data/in/pack.
    EXPECT_EQ(p.openDirPath, "/data/in/pack");

    p = PlanLaunch("true %opendeskdir", {}, ctx);
    EXPECT_EQ(p.openDirPath, "/home/me/Desktop/pack");

    // appDir ends in a slash, so the file name follows %appdir directly.
    p = PlanLaunch("%appdirreadme.txt", {}, ctx);
    EXPECT_EQ(p.kind, LaunchPlan::Document);
    EXPECT_EQ(p.document, ctx.appDir + "readme.txt");

    EXPECT_EQ(PlanLaunch("no-such-program-here %file", {"/x"}, ctx).kind, LaunchPlan::Failed);
    EXPECT_EQ(PlanLaunch("Some Window Caption", {}, ctx).kind, LaunchPlan::Failed);
    EXPECT_EQ(PlanLaunch("", {}, ctx).kind, LaunchPlan::Failed);
    EXPECT_TRUE(IsProgramTemplate("true %file", ctx.appDir));
    EXPECT_TRUE(IsProgramTemplate("\"" + tool + "\" -x", ctx.appDir));
    EXPECT_FALSE(IsProgramTemplate("Untitled - Editor", ctx.appDir));
    EXPECT_FALSE(IsProgramTemplate(ctx.appDir + "readme.txt", ctx.appDir));  // not executable
}

TEST_F(LaunchTemplateTest, OnlyARealProgramRunsWhateverItsModeBits) {
    std::string elf = *platform::ReadFileBytes("/bin/true");
    // The mode is 0777 for each row, so the first bytes must decide: ELF magic or #!. In the last
    // row the magic starts at offset 1 and does not count. Its literal is split because \x7f would
    // otherwise take the E as another hex digit.
    struct Row {
        const char* name;
        std::string bytes;
        bool program;
    } rows[] = {
        {"ELF file", elf, true},
        {"script with #!", "#!/bin/sh\nexit 0\n", true},
        {"text from a FAT stick", "echo hello\n", false},
        {"Windows program", "MZ\x90\x01", false},
        {"empty file", "", false},
        {"ELF text in the middle", "x\x7f" "ELF", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string file = (dir / "data.bin").string();
        platform::WriteFileAtomic(file, r.bytes);
        chmod(file.c_str(), 0777);
        LaunchPlan p = PlanLaunch("\"" + file + "\"", {}, ctx);
        EXPECT_EQ(p.kind, r.program ? LaunchPlan::Program : LaunchPlan::Document);
        EXPECT_EQ(IsProgramTemplate(file, ctx.appDir), r.program);
    }
}

}  // namespace
}  // namespace dorvane
