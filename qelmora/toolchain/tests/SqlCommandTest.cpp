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
    EXPECT_NE(out.find("\xb4\xc1\xbb\xfa"), std::string::npos);  // the output comes back in EUC-JP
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
