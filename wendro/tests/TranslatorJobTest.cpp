#include "TranslatorJob.h"

#include "AtomicFile.h"
#include "CompileRun.h"
#include "Process.h"
#include "Translator.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace wendro;

namespace {

// A source folder with a blank in its name, the translator's own folder with its rule
// files, and a compiler folder whose compilers are the fake tool.
class JobTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("wendro-job-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "my game");
        fs::create_directories(root / "prog");
        fs::create_directories(root / "db" / "Compiler");
        fs::create_directories(root / "db" / "TEMP");
        fs::create_directories(root / "run");
        platform::WriteFileAtomic(root / "prog" / "replace.def", "==,=\r\n\r\n");
        platform::WriteFileAtomic(root / "prog" / "replace2.def", "");
        env.programDir = (root / "prog").string() + "/";
        env.runtimeDir = (root / "run").string();
        args.source = (root / "my game" / "game.g").string();
        args.compilerDir = (root / "db").string() + "/";
        args.compile = true;
        for (const char* exe : {"DBPCompiler.exe", "AGKCompiler.exe"})
            fs::copy_file(FAKETOOL, root / "db" / "Compiler" / exe);
        setenv("FAKETOOL_LOG", (root / "log").c_str(), 1);
    }
    void TearDown() override {
        for (const char* v : {"FAKETOOL_LOG", "FAKETOOL_WRITE", "FAKETOOL_STDOUT", "FAKETOOL_RUN"}) unsetenv(v);
        fs::remove_all(root);
    }
    void writeSource(const std::string& text) { platform::WriteFileAtomic(args.source, text); }
    std::string read(const fs::path& p) { return platform::ReadFileBytes(p).value_or("<missing>"); }

    fs::path root;
    JobEnvironment env;
    Arguments args;
};

// The bytes iconv writes for a Shift_JIS text in another encoding.
std::string Iconv(const std::string& sjis, const std::string& to) {
    const fs::path file = fs::temp_directory_path() / ("wendro-twin-" + std::to_string(getpid()) + ".g");
    platform::WriteFileAtomic(file, sjis);
    const platform::CapturedResult r =
        platform::RunCaptured({"iconv", "-f", "SHIFT_JIS", "-t", to, file.string()}, fs::temp_directory_path());
    fs::remove(file);
    EXPECT_EQ(r.exitCode, 0) << r.output << r.error;
    return r.output;
}

bool Alive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string a, b, state;
    return bool(stat >> a >> b >> state) && state != "Z";
}

}  // namespace

TEST(TranslatorArguments, FlagsAreExactAndLaterOnesWin) {
    auto a = ParseArguments({"-g", "a.g", "-G", "x", "-d", "/db/", "-g", "b.g", "-r"});
    EXPECT_EQ(a.source, "b.g");
    EXPECT_EQ(a.compilerDir, "/db/");
    EXPECT_TRUE(a.compile);
    EXPECT_TRUE(a.run);
    EXPECT_FALSE(ParseArguments({"-r"}).compile);
    EXPECT_TRUE(ParseArguments({"-d", "/db/"}).source.empty());
    auto emptyFolder = ParseArguments({"-g", "a.g", "-d", "-r"});
    EXPECT_FALSE(emptyFolder.compile);
    EXPECT_TRUE(emptyFolder.run);
}

TEST(TranslatorReport, ThirdLineNamesTheLine) {
    ReportError e;
    ASSERT_TRUE(ParseErrorReport({"1", "2", "Syntax error at line 12.", "4", "5", "6", "7", "8"}, e));
    EXPECT_EQ(e.line, 12);
    EXPECT_EQ(e.shown, (std::vector<std::string>{"Syntax error at line 12.", "7", "8"}));
    // Too many digits for an int: a line past the end, not a crash.
    ASSERT_TRUE(ParseErrorReport({"1", "2", "Error at line 99999999999.", "4"}, e));
    EXPECT_EQ(e.line, INT_MAX);
    EXPECT_EQ(LineStartOffset("a\r\nb\r\n", e.line - 1), 6u);
    EXPECT_FALSE(ParseErrorReport({"1", "2", "no such word"}, e));
    EXPECT_FALSE(ParseErrorReport({"1", "2", "at line xy."}, e));
    EXPECT_FALSE(ParseErrorReport({"1", "2"}, e));
}

TEST_F(JobTest, RulesFromTheSourceAndTheRuleFile) {
    writeSource("#replace foo,bar\r\n#replace b(a)r,$1\r\nif(x==foo){y=1;}\r\n");
    args.compile = false;
    auto out = RunTranslatorJob(Flavor::DarkBasic, args, env);
    ASSERT_EQ(out.kind, JobOutcome::Translated) << out.messages[0];
    EXPECT_EQ(out.text, "if x=a: y=1;endif:\r\n");
    EXPECT_EQ(read(root / "my game" / "game.dba"), "if x=a: y=1;endif:\r\n");

    writeSource("#replace nocomma\r\nx;\r\n");
    out = RunTranslatorJob(Flavor::DarkBasic, args, env);
    EXPECT_EQ(out.kind, JobOutcome::TranslationFailed);
    EXPECT_EQ(out.messages, (std::vector<std::string>{"nocomma"}));
    EXPECT_EQ(out.text, "<*>x;\r\n");
    EXPECT_EQ(out.caret, 1u);
}

TEST_F(JobTest, MissingFilesAreFatalAndNoSourceIsUsage) {
    EXPECT_EQ(RunTranslatorJob(Flavor::DarkBasic, args, env).kind, JobOutcome::Fatal);
    Arguments none;
    auto usage = RunTranslatorJob(Flavor::Agk, none, env);
    EXPECT_EQ(usage.kind, JobOutcome::Usage);
    EXPECT_EQ(usage.messages[0], "wendro2 [-g file.g] [-d DBDir] [-r]");
}

// Told before the window shows: anything but a readable regular file, without opening a
// pipe (which would wait for a writer).
TEST_F(JobTest, UnreadableSourcesAreToldWithoutOpeningThem) {
    writeSource("a=1;\r\n");
    EXPECT_EQ(UnreadableSource(args.source), std::nullopt);
    const fs::path fifo = root / "pipe.g";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& name : {(root / "none.g").string(), root.string(), fifo.string()}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(UnreadableSource(name), "Cannot open file \"" + name + "\".");
    }
}

// A file larger than a translation reads is refused by its size, unread (the sparse
// files here hold nothing on disk): the source before the window shows and in the
// job, an include with the marker at the text's start. The bound is on the whole text:
// an include that fits alone but not after the source and earlier includes is refused.
TEST_F(JobTest, FilesPastTheBoundAreRefusedNamingTheirSize) {
    const auto sparse = [&](const fs::path& p, uint64_t size) {
        platform::WriteFileAtomic(p, "");
        fs::resize_file(p, size);
    };
    const std::string over = std::to_string(kMaxSourceBytes + 1);
    const std::string dir = (root / "my game").string() + "/";
    args.compile = false;

    sparse(args.source, kMaxSourceBytes + 1);
    const std::string refused = "Cannot open file \"" + args.source + "\": it is " + over +
                                " bytes; a file of more than 16 MB is not read.";
    EXPECT_EQ(UnreadableSource(args.source), refused);
    const JobOutcome job = RunTranslatorJob(Flavor::DarkBasic, args, env);
    EXPECT_EQ(job.kind, JobOutcome::Fatal);
    EXPECT_EQ(job.fatal, refused);

    sparse(root / "my game" / "huge.g", kMaxSourceBytes + 1);
    platform::WriteFileAtomic(root / "my game" / "half.g", std::string(kMaxSourceBytes / 2, 'a') + "\r\n");
    struct Row {
        const char* name;
        std::string source;
        std::string message;
    };
    const Row rows[] = {
        {"an include past the bound", "a=1;\r\n#include \"huge.g\"\r\n",
         dir + "huge.g: it is " + over + " bytes; a file of more than 16 MB is not read"},
        {"two halves of the bound after the source", "#include \"half.g\"\r\n#include \"half.g\"\r\n",
         dir + "half.g: it is " + std::to_string(kMaxSourceBytes / 2 + 2) +
             " bytes; with the source and the files included before it, more than 16 MB would be translated"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeSource(row.source);
        EXPECT_EQ(UnreadableSource(args.source), std::nullopt);
        const JobOutcome out = RunTranslatorJob(Flavor::DarkBasic, args, env);
        EXPECT_EQ(out.kind, JobOutcome::TranslationFailed);
        EXPECT_EQ(out.messages, std::vector<std::string>{row.message});
        EXPECT_EQ(out.text.substr(0, 3), "<*>");
    }
}

TEST_F(JobTest, CompileGetsTheProjectAsOneArgumentAndStartsTheGame) {
    writeSource("a=1;\r\n");
    auto game = root / "game-src";
    platform::WriteFileAtomic(game, "#!/bin/sh\nsleep 30\n");
    chmod(game.c_str(), 0755);
    setenv("FAKETOOL_RUN", ("cp \"" + game.string() + "\" game.exe").c_str(), 1);
    args.run = true;
    auto out = RunTranslatorJob(Flavor::DarkBasic, args, env);
    ASSERT_EQ(out.kind, JobOutcome::Done) << (out.messages.empty() ? "" : out.messages[0]);
    auto log = read(root / "log");
    EXPECT_NE(log.find("cwd\t" + (root / "my game").string() + "\narg\t" + (root / "my game" / "game.dbpro").string() + "\n"),
              std::string::npos)
        << log;

    // The next run closes the game it started, found by its recorded process id.
    int recorded = 0;
    for (auto& e : fs::directory_iterator(root / "run")) recorded = std::atoi(read(e.path()).c_str());
    ASSERT_GT(recorded, 0);
    EXPECT_TRUE(Alive(recorded));
    unsetenv("FAKETOOL_RUN");
    args.compile = false;
    RunTranslatorJob(Flavor::DarkBasic, args, env);
    bool gone = false;
    for (int i = 0; i < 100 && !(gone = !Alive(recorded)); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(gone);
}

TEST_F(JobTest, CompileErrorsComeFromThisCompilesReportOrItsOutput) {
    writeSource("a=1;\r\nb=2;\r\nc=3;\r\n");
    const auto report = root / "db" / "TEMP" / "ErrorReport.txt";
    setenv("FAKETOOL_WRITE",
           (report.string() + "=head\\nhead\\nError at line 2.\\n4\\n5\\n6\\nmore").c_str(), 1);
    auto out = RunTranslatorJob(Flavor::DarkBasic, args, env);
    ASSERT_EQ(out.kind, JobOutcome::CompileFailed);
    EXPECT_EQ(out.caret, std::string("a=1;\r\n").size());
    EXPECT_EQ(out.messages, (std::vector<std::string>{"Error at line 2.", "more"}));

    // The report stays from that run; this compile writes none and says why itself.
    setenv("FAKETOOL_WRITE", "", 1);
    setenv("FAKETOOL_STDOUT", "cannot open project", 1);
    platform::WriteFileAtomic(report, "old\nold\nError at line 3.\n");
    out = RunTranslatorJob(Flavor::DarkBasic, args, env);
    EXPECT_EQ(out.messages, (std::vector<std::string>{"cannot open project"}));

    fs::remove(root / "db" / "Compiler" / "DBPCompiler.exe");
    out = RunTranslatorJob(Flavor::DarkBasic, args, env);
    EXPECT_EQ(out.kind, JobOutcome::CompileFailed);
    EXPECT_EQ(out.messages, (std::vector<std::string>{"not found: " + args.compilerDir + "Compiler/DBPCompiler.exe"}));
}

TEST_F(JobTest, AReportWithoutAReadableLineNumberIsShownAsItIs) {
    writeSource("a=1;\r\n");
    const auto report = root / "db" / "TEMP" / "ErrorReport.txt";
    setenv("FAKETOOL_WRITE", (report.string() + "=head\\nhead\\nError at line x.\\nmore").c_str(), 1);
    auto out = RunTranslatorJob(Flavor::DarkBasic, args, env);
    EXPECT_EQ(out.kind, JobOutcome::CompileFailed);
    EXPECT_EQ(out.messages, (std::vector<std::string>{"head", "head", "Error at line x.", "more"}));
}

// The editor starts the translator in the source's folder with a bare file name.
TEST_F(JobTest, ARelativeSourceNameIsFoundFromTheWorkingFolder) {
    platform::WriteFileAtomic(root / "my game" / "consts.inc", "c=1;\n");
    writeSource("#include \"consts.inc\"\r\nif(c==1){d=2;}\r\n");
    const fs::path before = fs::current_path();
    fs::current_path(root / "my game");
    args.source = "game.g";
    auto out = RunTranslatorJob(Flavor::DarkBasic, args, env);
    fs::current_path(before);
    EXPECT_EQ(out.text, "c=1;\r\n\r\nif c=1: d=2;endif:\r\n");
    EXPECT_EQ(read(root / "my game" / "game.dba"), out.text);
    const std::string log = read(root / "log");
    EXPECT_NE(log.find("cwd\t" + (root / "my game").string() + "\narg\t" + (root / "my game" / "game.dbpro").string()),
              std::string::npos)
        << log;
}

// Include names are Shift_JIS in the source; the folder and the files are UTF-8 names.
TEST_F(JobTest, JapaneseIncludeNamesAndFolders) {
    const std::string teisuSjis = "\x92\xE8\x90\x94";  // 定数 (iconv -t SHIFT_JIS)
    const fs::path folder = root / "ゲーム";
    fs::create_directories(folder / "inc");
    platform::WriteFileAtomic(folder / "inc" / "定数.inc", "a=1;\n");
    platform::WriteFileAtomic(folder / ("raw" + teisuSjis + ".inc"), "b=2;\n");  // named by an older tool
    args.source = (folder / "game.g").string();
    writeSource("#include \"inc/" + teisuSjis + ".inc\"\r\n#include \"raw" + teisuSjis + ".inc\"\r\nc=3;\r\n");
    auto out = RunTranslatorJob(Flavor::Agk, args, env);
    EXPECT_EQ(out.text, "a=1;\r\n\r\nb=2;\r\n\r\nc=3;\r\n");
    EXPECT_EQ(read(folder / "main.agc"), out.text);
    EXPECT_NE(read(root / "log").find("arg\t-run\narg\t" + (folder / "game.agk").string() + "\n"), std::string::npos);

    writeSource("#include \"" + teisuSjis + ".g\"\r\n");
    out = RunTranslatorJob(Flavor::Agk, args, env);
    EXPECT_EQ(out.kind, JobOutcome::TranslationFailed);
    EXPECT_EQ(out.messages, (std::vector<std::string>{(folder / "定数.g").string()}));
}

// A ".g" saved on Linux is UTF-8; the editor also saves EUC-JP and UTF-16. Each is read
// as the editor reads it, so every twin of a Shift_JIS source translates alike.
TEST_F(JobTest, EucUtf16AndUtf8TwinsTranslateAsTheShiftJisSource) {
    const std::string sjis = "a=1;/*\x83\x65\x83\x58\x83\x67*/\r\n"                      // a=1;/*テスト*/
                             "if(a==1){b$=\"\x83\x58\x83\x52\x83\x41\xb9\xde\xb0\xd1\";}\r\n";  // スコアｹﾞｰﾑ
    args.compile = false;
    writeSource(sjis);
    const JobOutcome expected = RunTranslatorJob(Flavor::DarkBasic, args, env);
    ASSERT_EQ(expected.kind, JobOutcome::Translated) << expected.messages[0];
    for (const char* to : {"EUC-JP", "UTF-16LE", "UTF-16BE", "UTF-16", "UTF-8"}) {
        SCOPED_TRACE(to);
        writeSource(Iconv(sjis, to));
        const JobOutcome out = RunTranslatorJob(Flavor::DarkBasic, args, env);
        ASSERT_EQ(out.kind, JobOutcome::Translated) << (out.messages.empty() ? out.fatal : out.messages[0]);
        EXPECT_EQ(out.text, expected.text);
    }
    // A character the Shift_JIS text cannot hold stops the job, naming the line.
    writeSource("a=1;\nb$=\"\xF0\x9F\x98\x80\";\n");
    const JobOutcome refused = RunTranslatorJob(Flavor::DarkBasic, args, env);
    EXPECT_EQ(refused.kind, JobOutcome::Fatal);
    EXPECT_NE(refused.fatal.find("game.g, line 2: the character \"\xF0\x9F\x98\x80\" (U+1F600)"), std::string::npos)
        << refused.fatal;
}

// The compilers read CP932: a character it lacks is refused from every encoding, naming
// the compiler of the job ("é" has a Shift_JIS-2004 form, 85 7E, that CP932 leaves empty).
TEST_F(JobTest, ACharacterOutsideCp932IsRefusedForTheJobsCompiler) {
    args.compile = false;
    struct Row {
        Flavor flavor;
        const char* compiler;
        std::string source;
        const char* character;
    } rows[] = {{Flavor::DarkBasic, "DarkBASIC Pro", "a=1;\nb$=\"caf\xC3\xA9\";\n", "\"\xC3\xA9\" (U+00E9)"},
                {Flavor::Agk, "AGK", "a=1;\nb$=\"caf\xC3\xA9\";\n", "\"\xC3\xA9\" (U+00E9)"},
                {Flavor::Agk, "AGK", "a=1;\r\nb$=\"caf\x85\x7E\";\r\n", "\"\xC3\xA9\" (U+00E9, Shift_JIS 85 7E)"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.compiler + std::string(" ") + row.character);
        writeSource(row.source);
        const JobOutcome refused = RunTranslatorJob(row.flavor, args, env);
        EXPECT_EQ(refused.kind, JobOutcome::Fatal);
        EXPECT_NE(refused.fatal.find(std::string("game.g, line 2: the character ") + row.character +
                                     " is not in CP932, the character set " + row.compiler + " reads"),
                  std::string::npos)
            << refused.fatal;
    }
}

// What CP932 holds beyond JIS X 0208 (the NEC symbols, the IBM kanji) reaches the compiler
// from a UTF-8 source and its include, in the bytes Windows writes for them: never the
// Shift_JIS-2004 bytes, which CP932 reads as other kanji (纊 is ED B5 there, FA 5C in CP932).
TEST_F(JobTest, CharactersOfCp932ReachTheCompilerInItsBytes) {
    args.compile = false;
    platform::WriteFileAtomic(root / "my game" / "names.inc", "n$=\"\xE9\xAB\x99\";\n");  // 髙
    writeSource("#include \"names.inc\"\nb$=\"\xE2\x91\xA0\xE7\xBA\x8A\";\n");      // ①纊
    const JobOutcome out = RunTranslatorJob(Flavor::DarkBasic, args, env);
    ASSERT_EQ(out.kind, JobOutcome::Translated) << (out.messages.empty() ? out.fatal : out.messages[0]);
    EXPECT_EQ(read(root / "my game" / "game.dba"), "n$=\"\xFB\xFC\";\r\n\r\nb$=\"\x87\x40\xFA\x5C\";\r\n");
}

// Sources written for Windows name folders with "\"; a trail byte 0x5C ("ソ" is 83 5C)
// is no separator. Included files are read as the source is (here EUC-JP).
TEST_F(JobTest, BackslashesOfIncludeNamesSeparateFolders) {
    fs::create_directories(root / "my game" / "フォルダ");
    platform::WriteFileAtomic(root / "my game" / "フォルダ" / "b.inc", Iconv("c$=\"\x83\x65\x83\x58\x83\x67\";\n", "EUC-JP"));
    platform::WriteFileAtomic(root / "my game" / "ソ.inc", "d=4;\n");
    args.compile = false;
    writeSource("#include \"\x83\x74\x83\x48\x83\x8b\x83\x5f\\b.inc\"\r\n#include \"\x83\x5c.inc\"\r\n");
    const JobOutcome out = RunTranslatorJob(Flavor::DarkBasic, args, env);
    ASSERT_EQ(out.kind, JobOutcome::Translated) << (out.messages.empty() ? out.fatal : out.messages[0]);
    EXPECT_EQ(out.text, "c$=\"\x83\x65\x83\x58\x83\x67\";\r\n\r\nd=4;\r\n\r\n");
}

// A folder or a FIFO named as an include is no file: the include's path is the message.
TEST_F(JobTest, AnIncludeThatIsNoFileIsReported) {
    fs::create_directories(root / "inc");
    ASSERT_EQ(mkfifo((root / "my game" / "pipe.g").c_str(), 0600), 0);
    for (const char* name : {"../inc", "pipe.g"}) {
        SCOPED_TRACE(name);
        writeSource(std::string("#include \"") + name + "\"\r\n");
        auto out = RunTranslatorJob(Flavor::DarkBasic, args, env);
        EXPECT_EQ(out.kind, JobOutcome::TranslationFailed);
        EXPECT_EQ(out.messages, (std::vector<std::string>{(root / "my game").string() + "/" + name}));
    }
}

TEST_F(JobTest, AgkWritesMainAgcAndStopsOnErrorLines) {
    writeSource("if(a){b=1;}\r\n");
    setenv("FAKETOOL_STDOUT", "compiling\\nmain.agc:1: error: bad\\n", 1);
    auto out = RunTranslatorJob(Flavor::Agk, args, env);
    EXPECT_EQ(out.kind, JobOutcome::CompileFailed);
    EXPECT_EQ(out.messages, (std::vector<std::string>{"compiling", "main.agc:1: error: bad"}));
    EXPECT_EQ(read(root / "my game" / "main.agc"), "if a: b=1;endif:\r\n");
    EXPECT_NE(read(root / "log").find("arg\t-run\narg\t" + (root / "my game" / "game.agk").string() + "\n"),
              std::string::npos);

    setenv("FAKETOOL_STDOUT", "done", 1);
    EXPECT_EQ(RunTranslatorJob(Flavor::Agk, args, env).kind, JobOutcome::Done);

    // A compiler that is not there is a failure, not a success.
    fs::remove(root / "db" / "Compiler" / "AGKCompiler.exe");
    out = RunTranslatorJob(Flavor::Agk, args, env);
    EXPECT_EQ(out.kind, JobOutcome::CompileFailed);
}

// AGK's output fails the compile when it holds "error:" anywhere: cut between two
// reads, on standard error, or among the lines the message area leaves out.
TEST(CompileRunTest, AgkErrorsCountWhereverTheyStand) {
    std::string many;
    for (int i = 0; i < 3000; ++i) many += "line\n";
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, std::string>> reads;  // standard output, standard error
        bool failed;
    } rows[] = {
        {"cut between two reads", {{"main.agc:1: err", ""}, {"or: bad\n", ""}}, true},
        {"on standard error", {{"compiling\n", "main.agc:1: error: bad\n"}}, true},
        {"among the lines left out", {{"a\n" + many + "main.agc:1: error: bad\n" + many, ""}}, true},
        {"the two streams do not join", {{"main.agc:1: err", "or: bad\n"}}, false},
        {"none", {{"errors: 0\n", ""}}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CompileRun run(Flavor::Agk, {}, {}, "/nowhere/game.g", "/nowhere/game.agk");
        for (const auto& [output, errors] : row.reads) run.collect(output, errors);
        JobOutcome out;
        run.ended(out);
        EXPECT_EQ(out.kind, row.failed ? JobOutcome::CompileFailed : JobOutcome::Done);
        EXPECT_LE(out.messages.size(), 2 * CompileRun::kMessagePart.lines + 1);
    }
}
