// The SQL command end to end: the shipped sqlx.pl run by the real perl with DBI and
// DBD::SQLite on a database file, the hand-off file checked by nkf.
#include "AtomicFile.h"
#include "FakeEditor.h"
#include "PasswordScrambler.h"
#include "Process.h"
#include "SjisLossless.h"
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
        // A settings file left from an earlier close that names another code: the
        // run's own Kanji Code counts, never this.
        dir.write("qelmora.ini", "[Settings]\r\nDbknj=JIS\r\n");
    }

    std::string run(const std::string& sql, bool commit) {
        host.output.clear();
        editor.selection = sql;
        RunSqlCommand(editor, host, commit);
        return host.output;
    }
    // The selection as the editor holds it, from UTF-8.
    static std::string Sjis(const std::string& utf8) { return encoding::Utf8ToSjisLossless(utf8); }
};

std::vector<std::string> Tail(const std::vector<std::string>& argv, size_t n) {
    return {argv.end() - std::ptrdiff_t(n), argv.end()};
}

}  // namespace

TEST_F(SqlFixture, CommitAndRollbackThroughTheShippedScript) {
    run("CREATE TABLE t(a TEXT);\r\nINSERT INTO t VALUES('one');\r\n", true);
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_TRUE(host.runs[0].sqlMode);
    EXPECT_EQ(Tail(host.runs[0].argv, 7), (std::vector<std::string>{"SQLite", "localhost",
                                                                      (dir / "my db.sqlite").string(), "msx user",
                                                                      "pass word", "1", "SJIS"}));
    EXPECT_EQ(host.runs[0].cwd, editor.app);

    run("INSERT INTO t VALUES('two');\r\n", false);
    EXPECT_EQ(host.runs.back().argv.end()[-2], "0");
    const std::string out = run("SELECT a FROM t;\r\n", true);
    EXPECT_NE(out.find("one"), std::string::npos) << out;
    EXPECT_EQ(out.find("two"), std::string::npos) << out;

    struct stat st {};
    ASSERT_EQ(stat((dir / "sql.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // An empty password stays one argument: the script still sees seven.
    editor.settingsList.setValue("Dbpasswd", "");
    EXPECT_NE(run("SELECT a FROM t;\r\n", true).find("one"), std::string::npos);
    EXPECT_EQ(host.runs.back().argv.end()[-3], "");
}

// sql.dat is UTF-8 whatever the Kanji Code; the code names what the database holds:
// the bytes stored are those iconv writes for the text in that code (CP932, EUC-JP,
// ISO-2022-JP, UTF-8), and a query reads them back as the same characters.
TEST_F(SqlFixture, TheKanjiCodeOfTheRunNamesTheDatabasesCode) {
    const struct {
        const char* code;
        const char* text;    // UTF-8
        const char* stored;  // hex, as iconv writes the text in the code (EUC-JP: ～ as 〜, one cell)
    } rows[] = {
        {"SJIS", "漢字ｱ～", "8ABF8E9AB18160"},
        {"EUC", "漢字ｱ～", "B4C1BBFA8EB1A1C1"},
        {"JIS", "漢字", "1B244234413B7A1B2842"},
        {"UTF8", "漢字ｱ～", "E6BCA2E5AD97EFBDB1EFBD9E"},
        {"", "漢字", "8ABF8E9A"},  // never set: SJIS, as Options shows it
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        editor.settingsList.setValue("Dbknj", row.code);
        dir.write("my db.sqlite", "");
        run(Sjis(std::string("CREATE TABLE k(a TEXT);\r\nINSERT INTO k VALUES('") + row.text + "');\r\n"), true);
        EXPECT_EQ(host.runs.back().argv.back(), *row.code ? row.code : "SJIS");
        const std::string guess =
            platform::RunCaptured({"nkf", "--guess", (dir / "sql.dat").string()}, dir.path()).output;
        EXPECT_EQ(guess, "UTF-8 (CRLF)\n");
        const std::string out = run(Sjis(std::string("SELECT hex(a), a FROM k WHERE a = '") + row.text + "';\r\n"), true);
        // Printed in UTF-8, as the console reads SQL runs; ～ comes back from the JIS
        // tables of EUC-JP as 〜, the same cell.
        const std::string shown = std::string(row.code) == "EUC" ? "漢字ｱ〜" : row.text;
        EXPECT_NE(out.find(std::string(row.stored) + "\t" + shown + "\n"), std::string::npos) << out;
    }
}

// A character the database's code cannot hold, or would hold as another, is refused
// by the script before the database is opened, naming it and its line.
TEST_F(SqlFixture, WhatTheDatabasesCodeCannotHoldIsRefusedNamed) {
    run("CREATE TABLE t(a TEXT);\r\n", true);
    const auto before = platform::ReadFileBytes(dir / "my db.sqlite");
    const struct {
        const char* code;
        const char* text;
        const char* message;
    } rows[] = {
        {"JIS", "ｱｲｳ", "line 2: the character \"ｱ\" (U+FF71) has no form in JIS (iso-2022-jp)"},
        // Shift_JIS-2004 FB FC: code page 932 has another kanji there.
        {"SJIS", "騠", "line 2: the character \"騠\" (U+9A20) has no form in SJIS (cp932)"},
        {"EUC", "€", "line 2: the character \"€\" (U+20AC) has no form in EUC (euc-jp)"},
        {"EUC", "①", "line 2: the character \"①\" (U+2460) has no form in EUC (euc-jp)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.code) + " " + row.text);
        editor.settingsList.setValue("Dbknj", row.code);
        const std::string out =
            run(Sjis(std::string("INSERT INTO t VALUES('a');\r\nINSERT INTO t VALUES('") + row.text + "');\r\n"), true);
        EXPECT_NE(out.find(std::string(row.message) + ", the database's Kanji Code; the database was not touched."),
                  std::string::npos)
            << out;
        EXPECT_EQ(out.find("commit"), std::string::npos) << out;
        EXPECT_EQ(platform::ReadFileBytes(dir / "my db.sqlite"), before);
    }
}

TEST(SqlHandOffTest, EveryCharacterAsTheEditorReadsItInUtf8) {
    const struct {
        const char* name;
        std::string sjis;
        std::string utf8;
        size_t firstLost;
    } rows[] = {
        {"ASCII and line ends", "a;\r\nb;\n", "a;\r\nb;\n", std::string::npos},
        {"kanji and half-width katakana", "\x8a\xbf\xb1", "漢ｱ", std::string::npos},
        {"the cells with two spellings as the editor spells them", "\x81\x60\x81\x7c", "～－", std::string::npos},
        {"a cell of two code points", "\x82\xf5", "\xe3\x81\x8b\xe3\x82\x9a", std::string::npos},
        {"an unassigned cell", "ab\x81\xaf\x8a\xbf", "ab〓漢", 2},
        {"a lead byte at the end", "a\x8a", "a〓", 1},
        {"a byte that is no character", "\x80\xa0", "〓〓", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        size_t lost = 0;
        EXPECT_EQ(SqlHandOff(row.sjis, &lost), row.utf8);
        EXPECT_EQ(lost, row.firstLost);
    }
}

// Bytes that are no character cannot reach the script as themselves: the command
// names them and asks, No as default, before anything is written or run.
TEST_F(SqlFixture, BytesWithoutACharacterAreHandedOnlyWhenTheUserSaysSo) {
    run("CREATE TABLE t(a TEXT);\r\n", true);
    dir.write("sql.dat", "earlier");
    editor.settingsList.setValue("Dbknj", "UTF8");
    run("INSERT INTO t VALUES('x');\r\nINSERT INTO t VALUES('\x81\xaf');\r\n", true);
    ASSERT_EQ(editor.scripted.shown.size(), 1u);
    EXPECT_EQ(editor.scripted.shown[0].text,
              "Line 2 of the selection holds the bytes 81 AF, which are no character; the SQL script would get "
              "\"〓\" (U+3013) for them and for any other such bytes. Run it anyway?");
    EXPECT_EQ(editor.scripted.shown[0].style.defaultAnswer, platform::Answer::No);
    EXPECT_EQ(host.runs.size(), 1u);
    EXPECT_EQ(platform::ReadFileBytes(dir / "sql.dat"), "earlier");

    editor.scripted.answers.push_back(platform::Answer::Yes);
    run("INSERT INTO t VALUES('\x81\xaf');\r\n", true);
    EXPECT_EQ(platform::ReadFileBytes(dir / "sql.dat"), "INSERT INTO t VALUES('〓');\r\n");
    EXPECT_NE(run("SELECT a FROM t;\r\n", true).find("〓"), std::string::npos);
}

// What the script refuses never touches the database: an unknown Kanji Code, a
// missing database (no empty one is left behind); a ";" in the name adds nothing.
TEST_F(SqlFixture, RefusalsLeaveTheDatabaseAlone) {
    run("CREATE TABLE t(a TEXT);\r\n", true);
    const auto before = platform::ReadFileBytes(dir / "my db.sqlite");
    editor.settingsList.setValue("Dbknj", "UTF16");
    std::string out = run("INSERT INTO t VALUES('x');\r\n", true);
    EXPECT_NE(out.find("the Kanji Code \"UTF16\" is not one it knows"), std::string::npos) << out;
    EXPECT_EQ(platform::ReadFileBytes(dir / "my db.sqlite"), before);

    editor.settingsList.setValue("Dbknj", "SJIS");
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

// The seven values reach the script as seven arguments, a double quote in the password too.
TEST_F(SqlFixture, PasswordWithAQuoteIsPassedWhole) {
    editor.settingsList.setValue("Dbpasswd", ScramblePassword("pa\"ss word", kDatabaseStartIndex));
    const std::string out = run("SELECT 42;\r\n", true);
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_EQ(Tail(host.runs[0].argv, 7), (std::vector<std::string>{"SQLite", "localhost",
                                                                      (dir / "my db.sqlite").string(), "msx user",
                                                                      "pa\"ss word", "1", "SJIS"}));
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
