// The SQL command end to end: the shipped sqlx.pl run by the real perl with DBI and
// DBD::SQLite on a database file, the hand-off file checked by nkf.
#include "AtomicFile.h"
#include "FakeEditor.h"
#include "PasswordScrambler.h"
#include "Process.h"
#include "SqlCommand.h"
#include "TestDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qelmora;
namespace fs = std::filesystem;

namespace {

struct SqlFixture : ::testing::Test {
    TestDir dir;
    FakeEditor editor;
    RealHost host;

    SqlFixture() {
        editor.app = dir.appDir();
        fs::copy_file(SQLX_SCRIPT, dir / "sqlx.pl");
        auto& s = editor.settingsList;
        s.setValue("Extpl", "perl \"%f\" %a");
        s.setValue("Dbscript", "sqlx.pl");
        s.setValue("Dbd", "SQLite");
        s.setValue("Dbname", (dir / "my db.sqlite").string());
        s.setValue("Dbuser", "msx user");
        s.setValue("Dbpasswd", ScramblePassword("pass word", kDatabaseStartIndex));
        s.setValue("Dbknj", "SJIS");
        // The script opens existing databases only; an empty file is an empty database.
        dir.write("my db.sqlite", "");
    }
    // The Kanji Code as the script reads it, from the editor's settings file.
    void kanjiCode(const std::string& name) {
        editor.settingsList.setValue("Dbknj", name);
        dir.write("qelmora.ini", "[Settings]\r\nDbknj=" + name + "\r\n");
    }

    std::string run(const std::string& sql, bool commit) {
        host.output.clear();
        editor.selection = sql;
        RunSqlCommand(editor, host, commit);
        return host.output;
    }
};

}  // namespace

TEST_F(SqlFixture, CommitAndRollbackThroughTheShippedScript) {
    run("CREATE TABLE t(a TEXT);\r\nINSERT INTO t VALUES('one');\r\n", true);
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_TRUE(host.runs[0].sqlMode);
    const std::vector<std::string> tail(host.runs[0].argv.end() - 6, host.runs[0].argv.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"SQLite", "localhost", (dir / "my db.sqlite").string(), "msx user",
                                               "pass word", "1"}));
    EXPECT_EQ(host.runs[0].cwd, editor.app);

    run("INSERT INTO t VALUES('two');\r\n", false);
    EXPECT_EQ(host.runs.back().argv.back(), "0");
    const std::string out = run("SELECT a FROM t;\r\n", true);
    EXPECT_NE(out.find("one"), std::string::npos) << out;
    EXPECT_EQ(out.find("two"), std::string::npos) << out;

    struct stat st {};
    ASSERT_EQ(stat((dir / "sql.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // An empty password stays one argument: the script still sees six.
    editor.settingsList.setValue("Dbpasswd", "");
    EXPECT_NE(run("SELECT a FROM t;\r\n", true).find("one"), std::string::npos);
    EXPECT_EQ(host.runs.back().argv[host.runs.back().argv.size() - 2], "");
}

TEST_F(SqlFixture, EucJpHandOffCheckedByNkf) {
    editor.settingsList.setValue("Dbknj", "EUC");
    run("CREATE TABLE k(a TEXT);\r\nINSERT INTO k VALUES('\x8a\xbf\x8e\x9a');\r\n", true);
    const std::string guess = platform::RunCaptured({"nkf", "--guess", (dir / "sql.dat").string()}, dir.path()).output;
    EXPECT_NE(guess.find("EUC-JP"), std::string::npos) << guess;
    const std::string out = run("SELECT a FROM k WHERE a = '\x8a\xbf\x8e\x9a';\r\n", true);
    // Printed in UTF-8, which the console shows without being told.
    EXPECT_NE(out.find("\xe6\xbc\xa2\xe5\xad\x97"), std::string::npos) << out;
}

// With the Kanji Code UTF8 the text reaches the database as the characters written.
TEST_F(SqlFixture, Utf8KanjiCodeStoresTheCharacters) {
    kanjiCode("UTF8");
    run("CREATE TABLE u(a TEXT);\r\nINSERT INTO u VALUES('\x93\xfa\x96\x7b\x8c\xea');\r\n", true);  // 日本語
    const std::string out = run("SELECT hex(a), a FROM u;\r\n", true);
    EXPECT_NE(out.find("E697A5E69CACE8AA9E\t\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n"), std::string::npos) << out;
}

// What the script refuses never touches the database: an unknown Kanji Code, a
// missing database (no empty one is left behind); a ";" in the name adds nothing.
TEST_F(SqlFixture, RefusalsLeaveTheDatabaseAlone) {
    run("CREATE TABLE t(a TEXT);\r\n", true);
    const auto before = platform::ReadFileBytes(dir / "my db.sqlite");
    kanjiCode("UTF16");
    std::string out = run("INSERT INTO t VALUES('x');\r\n", true);
    EXPECT_NE(out.find("the Kanji Code \"UTF16\" is not one it knows"), std::string::npos) << out;
    EXPECT_EQ(platform::ReadFileBytes(dir / "my db.sqlite"), before);

    kanjiCode("SJIS");
    editor.settingsList.setValue("Dbname", (dir / "mistyped.sqlite").string());
    out = run("SELECT 1;\r\n", true);
    EXPECT_NE(out.find("the database " + (dir / "mistyped.sqlite").string() + " does not exist"), std::string::npos)
        << out;
    EXPECT_FALSE(fs::exists(dir / "mistyped.sqlite"));

    dir.write("a;mode=memory.sqlite", "");
    editor.settingsList.setValue("Dbname", (dir / "a;mode=memory.sqlite").string());
    run("CREATE TABLE s(a TEXT);\r\n", true);
    EXPECT_GT(fs::file_size(dir / "a;mode=memory.sqlite"), 0u);  // the file, not a database in memory
}

// The six values reach the script as six arguments, a double quote in the password too.
TEST_F(SqlFixture, PasswordWithAQuoteIsPassedWhole) {
    editor.settingsList.setValue("Dbpasswd", ScramblePassword("pa\"ss word", kDatabaseStartIndex));
    const std::string out = run("SELECT 42;\r\n", true);
    ASSERT_EQ(host.runs.size(), 1u);
    const std::vector<std::string> tail(host.runs[0].argv.end() - 6, host.runs[0].argv.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"SQLite", "localhost", (dir / "my db.sqlite").string(), "msx user",
                                               "pa\"ss word", "1"}));
    EXPECT_NE(out.find("42"), std::string::npos) << out;
    EXPECT_EQ(host.raised, 1);  // the results are seen
}

TEST_F(SqlFixture, MessagesAndRefusals) {
    struct Row {
        const char* name;
        std::function<void(FakeEditor&)> change;
        std::string text;
    };
    const Row rows[] = {
        {"no selection", [](FakeEditor& e) { e.selection.clear(); }, "SQL is not selected"},
        {"no driver", [](FakeEditor& e) { e.settingsList.setValue("Dbd", ""); }, "not enough DB setting"},
        {"no user", [](FakeEditor& e) { e.settingsList.setValue("Dbuser", ""); }, "not enough DB setting"},
        {"no perl", [](FakeEditor& e) { e.settingsList.setValue("Extpl", ""); }, kNoPerlMessage},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeEditor e;
        e.app = editor.app;
        e.settingsList = editor.settingsList;
        e.selection = "SELECT 1;";
        row.change(e);
        RunSqlCommand(e, host, true);
        ASSERT_EQ(e.scripted.shown.size(), 1u);
        EXPECT_EQ(e.scripted.shown[0].text, row.text);
    }
    EXPECT_TRUE(host.runs.empty());
    // "sql.dat" cannot be written: nothing runs.
    fs::create_directories(dir / "sql.dat/x");
    editor.selection = "SELECT 1;";
    EXPECT_THROW(RunSqlCommand(editor, host, true), std::runtime_error);
    EXPECT_TRUE(host.runs.empty());
}
