// The SQL command end to end: the shipped sqlx.pl run by the real perl with DBI and
// DBD::SQLite on a database file, and with DBD::mysql on a MariaDB server of the
// test's own; the hand-off file checked by nkf.
#include "AtomicFile.h"
#include "DocumentFile.h"
#include "FakeEditor.h"
#include "PasswordScrambler.h"
#include "Process.h"
#include "SjisLossless.h"
#include "SqlCommand.h"
#include "TestDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    // The whole of a UTF-8 document selected, handed as the document spells it.
    std::string runUtf8Document(const std::string& utf8) {
        const LoadedDocument doc = DecodeDocument(utf8, "UTF8");
        editor.encodingName = "UTF8";
        editor.spellings = doc.spellings;
        std::string out = run(doc.text, true);
        editor.spellings = {};
        editor.encodingName = "SJIS";
        return out;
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

// A character the database's code cannot hold, or would give back as another, is
// refused by the script before the database is opened, naming it and its line.
TEST_F(SqlFixture, WhatTheDatabasesCodeCannotHoldIsRefusedNamed) {
    run("CREATE TABLE t(a TEXT);\r\n", true);
    const auto before = platform::ReadFileBytes(dir / "my db.sqlite");
    const struct {
        const char* code;
        const char* text;
        const char* message;
    } rows[] = {
        {"JIS", "ｱｲｳ",
         "line 2: the character \"ｱ\" (U+FF71) would come back from JIS (iso-2022-jp), the database's Kanji Code, "
         "as \"ア\" (U+30A2)"},
        // Shift_JIS-2004 FB FC: code page 932 has another kanji there.
        {"SJIS", "騠", "line 2: the character \"騠\" (U+9A20) has no form in SJIS (cp932), the database's Kanji Code"},
        {"EUC", "€", "line 2: the character \"€\" (U+20AC) has no form in EUC (euc-jp), the database's Kanji Code"},
        {"EUC", "①", "line 2: the character \"①\" (U+2460) has no form in EUC (euc-jp), the database's Kanji Code"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.code) + " " + row.text);
        editor.settingsList.setValue("Dbknj", row.code);
        const std::string out =
            run(Sjis(std::string("INSERT INTO t VALUES('a');\r\nINSERT INTO t VALUES('") + row.text + "');\r\n"), true);
        EXPECT_NE(out.find(std::string(row.message) + "; the database was not touched."), std::string::npos) << out;
        EXPECT_EQ(out.find("commit"), std::string::npos) << out;
        EXPECT_EQ(platform::ReadFileBytes(dir / "my db.sqlite"), before);
    }
}

// A UTF-8 document's own spellings reach the database: with UTF8 as they stand, in a
// byte code as the cell the code holds for them (the cells of two spellings, as iconv
// writes them); what would come back as another character (¥ as the byte 5C, a
// backslash) is refused naming it and its line.
TEST_F(SqlFixture, TheDocumentsOwnSpellingsReachTheDatabaseOrAreRefused) {
    const struct {
        const char* code;
        const char* value;   // in the UTF-8 document
        const char* stored;  // hex; "" when refused
    } rows[] = {
        {"UTF8", "¥1000〜¥2000", "C2A531303030E3809CC2A532303030"},
        {"SJIS", "¥1000〜¥2000", ""},
        {"EUC", "¥1000〜¥2000", ""},
        {"JIS", "¥1000〜¥2000", ""},
        {"UTF8", "—‖−¢£¬", "E28094E28096E28892C2A2C2A3C2AC"},
        {"SJIS", "—‖−¢£¬", "815C8161817C8191819281CA"},
        {"EUC", "—‖−¢£¬", "A1BDA1C2A1DDA1F1A1F2A2CC"},
        {"JIS", "—‖−¢£¬", "1B2442213D2142215D21712172224C1B2842"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.code) + " " + row.value);
        editor.settingsList.setValue("Dbknj", row.code);
        dir.write("my db.sqlite", "");
        run("CREATE TABLE t(n INT, a TEXT);\r\n", true);
        std::string out = runUtf8Document(std::string("select 1;\ninsert into t values(8,'") + row.value + "');\n");
        const std::string stored = std::string(row.stored);
        if (stored.empty()) {
            EXPECT_NE(out.find("line 2: the character \"¥\" (U+00A5)"), std::string::npos) << out;
            EXPECT_EQ(out.find("commit"), std::string::npos) << out;
            continue;
        }
        EXPECT_NE(out.find("commit"), std::string::npos) << out;
        out = run("SELECT hex(a) FROM t WHERE n = 8;\r\n", true);
        EXPECT_NE(out.find("\n" + stored + "\n"), std::string::npos) << out;
    }
}

// SQLite reads statements in UTF-8 only: in the byte codes a name holding Japanese and
// a quote byte inside a text or name must still reach it whole (本 is 96 7B in
// Shift_JIS, 7B being "{"; JIS writes Д as 27 25 and ※ as 22 28). A misspelt name is
// an error, not a string, and the database's message names it as it was typed.
TEST_F(SqlFixture, JapaneseNamesAndTextsReachSqliteInEveryCode) {
    for (const char* code : {"SJIS", "EUC", "JIS", "UTF8"}) {
        SCOPED_TRACE(code);
        editor.settingsList.setValue("Dbknj", code);
        dir.write("my db.sqlite", "");
        std::string out = run(Sjis("create table 日本(日本語 text, \"※表\" text);\r\n"
                                   "insert into 日本 values('ДソO''K', '表');\r\n"
                                   "select 日本語, \"※表\" from 日本 where [日本語] like 'Д%';\r\n"),
                              true);
        EXPECT_NE(out.find("日本語\t※表\n----------------------------------------\nДソO'K\t表\n"), std::string::npos)
            << out;
        EXPECT_NE(out.find("commit"), std::string::npos) << out;
        out = run(Sjis("select 日本ご from 日本;\r\n"), true);
        EXPECT_NE(out.find("no such column: 日本ご"), std::string::npos) << out;
        // A quote left open stays open: the statement fails as typed.
        out = run(Sjis("select '表 from 日本;\r\n"), true);
        EXPECT_NE(out.find("unrecognized token: \"'表 from 日本\""), std::string::npos) << out;
    }
}

TEST(SqlHandOffTest, EveryCharacterAsTheTabSpellsIt) {
    // A UTF-8 file that wrote ¥ and 〜 for the cells 5C and 8160.
    const CellSpellings jisSpelled = DecodeDocument("¥〜", "UTF8").spellings;
    const struct {
        const char* name;
        std::string sjis;
        std::string utf8;
        size_t firstLost;
        CellSpellings spellings = {};
    } rows[] = {
        {"the file's own spellings", "\\1000\x81\x60\\2000", "¥1000〜¥2000", std::string::npos, jisSpelled},
        {"cells the file never spelled", "\x81\x7c\x81\x5c", "－―", std::string::npos, jisSpelled},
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
        EXPECT_EQ(SqlHandOff(row.sjis, row.spellings, &lost), row.utf8);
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
    editor.settingsList.setValue("Dbname", (dir / "mistyped 表.sqlite").string());
    out = run("SELECT 1;\r\n", true);
    EXPECT_NE(out.find("the database " + (dir / "mistyped 表.sqlite").string() + " does not exist"), std::string::npos)
        << out;
    EXPECT_FALSE(fs::exists(dir / "mistyped 表.sqlite"));

    dir.write("a;mode=memory.sqlite", "");
    editor.settingsList.setValue("Dbname", (dir / "a;mode=memory.sqlite").string());
    run("CREATE TABLE s(a TEXT);\r\n", true);
    EXPECT_GT(fs::file_size(dir / "a;mode=memory.sqlite"), 0u);  // the file, not a database in memory
}

// A tab whose loading lost something is asked about first, as a save asks, No as
// default: Enter hands nothing on.
TEST_F(SqlFixture, ATabMarkedAsLossyIsAskedAboutFirst) {
    editor.path = "/docs/list.sql";
    editor.lossNote = "Some characters were replaced when this file was opened.";
    dir.write("sql.dat", "earlier");
    run("CREATE TABLE t(a TEXT);\r\n", true);
    ASSERT_EQ(editor.scripted.shown.size(), 1u);
    EXPECT_EQ(editor.scripted.shown[0].text,
              "/docs/list.sql\nSome characters were replaced when this file was opened.\nThe SQL script gets the "
              "selection as the editor shows it now. Run it?");
    EXPECT_EQ(editor.scripted.shown[0].caption, "SQL");
    EXPECT_EQ(editor.scripted.shown[0].style.defaultAnswer, platform::Answer::No);
    EXPECT_TRUE(host.runs.empty());
    EXPECT_EQ(platform::ReadFileBytes(dir / "sql.dat"), "earlier");

    editor.scripted.answers.push_back(platform::Answer::Yes);
    EXPECT_NE(run("CREATE TABLE t(a TEXT);\r\n", true).find("commit"), std::string::npos);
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

namespace {

// A MariaDB server of the test's own: an empty data folder, a private socket, no TCP
// port and no privilege tables (anyone may connect). The test is skipped where the
// server or its client is not installed; one that does not start fails it.
struct MariaDbServer {
    TestDir dir;
    pid_t pid = -1;
    std::string socket = (dir / "sock").string();

    static constexpr const char* kDaemon = "/usr/sbin/mariadbd";
    static bool installed() { return access(kDaemon, X_OK) == 0 && access("/usr/bin/mariadb", X_OK) == 0; }

    bool start() {
        const std::string daemon = kDaemon;
        fs::create_directory(dir / "data");
        std::vector<std::string> args{daemon, "--no-defaults", "--datadir=" + (dir / "data").string(),
                                      "--socket=" + socket, "--skip-networking", "--skip-grant-tables",
                                      "--innodb-buffer-pool-size=8M", "--innodb-log-file-size=4M"};
        // The server refuses root unless told.
        if (getuid() == 0) args.push_back("--user=root");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = (dir / "log").string();
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int failed = posix_spawn(&pid, daemon.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed) {
            pid = -1;
            return false;
        }
        for (int i = 0; i < 400; ++i) {
            if (fs::exists(socket)) return true;
            if (waitpid(pid, nullptr, WNOHANG) != 0) {  // it has ended: nothing to stop
                pid = -1;
                return false;
            }
            usleep(50000);
        }
        return false;
    }
    ~MariaDbServer() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        for (int i = 0; i < 400; ++i) {
            if (waitpid(pid, nullptr, WNOHANG) != 0) return;
            usleep(50000);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
};

}  // namespace

// The MySQL road as Options offers it ("Mysql"), on a real server: the connection's
// character set follows the Kanji Code, so Shift_JIS text with trail bytes 5C and 7B
// (表, 本) and EUC-JP text are stored as the characters they are; UTF8 keeps the
// document's own spellings (¥ 〜), and the backslash that code page 932 would make of
// ¥ never reaches the server; JIS, which no server speaks, is refused.
TEST_F(SqlFixture, MysqlAsOptionsOffersItOnARealServer) {
    if (!MariaDbServer::installed()) GTEST_SKIP() << "no MariaDB server installed here";
    MariaDbServer server;
    ASSERT_TRUE(server.start()) << platform::ReadFileBytes(server.dir / "log").value_or("");
    ASSERT_EQ(platform::RunCaptured({"mariadb", "--no-defaults", "-S", server.socket, "-e",
                                     "CREATE DATABASE msx CHARACTER SET utf8mb4"},
                                    dir.path())
                  .exitCode,
              0);
    auto& s = editor.settingsList;
    s.setValue("Dbd", "Mysql");
    s.setValue("Dbhost", server.socket);
    s.setValue("Dbname", "msx");
    const struct {
        const char* code;
        const char* value;   // in the UTF-8 document
        const char* stored;  // hex of the server's utf8mb4, or the refusal
    } rows[] = {
        {"SJIS", "本表〜", "E69CACE8A1A8EFBD9E"},  // code page 932 reads 81 60 as ～
        {"EUC", "本表〜", "E69CACE8A1A8E3809C"},
        {"UTF8", "¥1000〜¥2000", "C2A531303030E3809CC2A532303030"},
        {"SJIS", "¥1000", "line 3: the character \"¥\" (U+00A5) would come back from SJIS (cp932)"},
        {"JIS", "本", "mysql has no connection character set for the Kanji Code \"JIS\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.code) + " " + row.value);
        s.setValue("Dbknj", row.code);
        std::string out = runUtf8Document(std::string("drop table if exists 日本;\ncreate table 日本(n int, 名前 text) "
                                                      "character set utf8mb4;\ninsert into 日本 values(8,'") +
                                          row.value + "');\n");
        if (!std::isxdigit(static_cast<unsigned char>(*row.stored))) {
            EXPECT_NE(out.find(row.stored), std::string::npos) << out;
            EXPECT_NE(out.find("the database was not touched."), std::string::npos) << out;
            continue;
        }
        EXPECT_NE(out.find("commit"), std::string::npos) << out;
        s.setValue("Dbknj", "UTF8");
        out = run(Sjis("select hex(名前), 名前 from 日本 where n = 8;\r\n"), true);
        EXPECT_NE(out.find(std::string("\n") + row.stored + "\t"), std::string::npos) << out;
    }
    // 表 is 95 5C in Shift_JIS: the "?" in the next text is text, not a placeholder.
    s.setValue("Dbknj", "SJIS");
    run(Sjis("insert into 日本 values(9,'表'),(10,'?');\r\n"), true);
    EXPECT_NE(run(Sjis("select n, 名前 from 日本 where n > 8;\r\n"), true).find("9\t表\n10\t?\n"), std::string::npos);
    // The server's messages read as characters.
    EXPECT_NE(run(Sjis("select * from 無い表;\r\n"), true).find("Table 'msx.無い表' doesn't exist"), std::string::npos);
}
