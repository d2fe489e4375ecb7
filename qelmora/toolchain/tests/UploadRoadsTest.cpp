/*
 * Feeds directive texts, settings and small files to the functions behind an upload and compares
 * what comes back, without starting a program or opening a connection. A document's text first
 * yields a road and a value; the later tests take such values as given and check the file copy,
 * the WinSCP argument list and the FTP job built from them. Refusals arrive as exceptions, so the
 * tests compare the exception's text, where an empty text stands for no refusal.
 */
#include "AtomicFile.h"
#include "Directives.h"
#include "PasswordScrambler.h"
#include "TestDir.h"
#include "UploadRoads.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace qelmora;
namespace fs = std::filesystem;

namespace {

// A file that cannot be read gives "", so a comparison with expected contents fails instead of the
// test throwing.
std::string Read(const fs::path& p) { return platform::ReadFileBytes(p).value_or(""); }

// Gives "" when f returns normally, so a check against "" proves that something was thrown. Only
// exceptions derived from std::exception are caught.
std::string Message(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// The directives as read from a whole text.
DirectiveReader InText(std::string text) {
    // The lambda owns the text, so the reader stays valid after the argument is gone.
    return [text = std::move(text)](std::string_view key, std::string& value) { return ReadDirective(text, key, value); };
}

}  // namespace

TEST(UploadRoads, DirectivesChooseTheRoad) {
    struct Row {
        const char* name;
        std::string text;
        UploadRoad road;
        std::string value;
    };
    // The value is kept even when its directive does not decide the road: "cpy=web" has no slash,
    // so the road is Ftp, yet "web" comes back as the value. The last row holds the Shift-JIS
    // bytes 8A BF, which must come back as the UTF-8 bytes E6 BC A2.
    const Row rows[] = {
        {"no directive", "10 PRINT\r\n", UploadRoad::Ftp, ""},
        {"cpy with slash", "' cpy=/srv/web;\r\n", UploadRoad::Copy, "/srv/web"},
        {"cpy with backslash", "' cpy=D:\\web;\r\n", UploadRoad::Copy, "D:\\web"},
        {"cpy without slash goes on to FTP", "' cpy=web;\r\n", UploadRoad::Ftp, "web"},
        {"scp", "' scp=/var/www:mysession;\r\n", UploadRoad::Scp, "/var/www:mysession"},
        {"scp without colon goes on", "' scp=www;\r\n", UploadRoad::Ftp, "www"},
        {"updir with server", "' updir=htdocs@backup;\r\n", UploadRoad::Ftp, "htdocs@backup"},
        {"updir wins over a plain cpy", "' cpy=x;\r\n' updir=y;\r\n", UploadRoad::Ftp, "y"},
        {"kanji folder is converted", "' cpy=/w/\x8a\xbf;\r\n", UploadRoad::Copy, "/w/\xe6\xbc\xa2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const UploadChoice c = ChooseUploadRoad(InText(row.text));
        EXPECT_EQ(c.road, row.road);
        EXPECT_EQ(c.value, row.value);
    }
    // Control characters in a value are refused, for the copy road and for FTP alike.
    EXPECT_NE(Message([] { ChooseUploadRoad(InText("cpy=/a\x01;")); }), "");
    // The literal is split because "\x1bb" would be read as one longer hex escape.
    EXPECT_NE(Message([] { ChooseUploadRoad(InText("updir=a\x1b" "b;")); }), "");
}

TEST(UploadRoads, CopyIntoAFolder) {
    TestDir dir;
    dir.write("doc/a b.bas", "10 PRINT\r\n");
    dir.write("doc/web/a b.bas", "old");
    const std::string doc = (dir / "doc/a b.bas").string();

    CopyToFolder(doc, "web");  // relative: from the document's folder
    EXPECT_EQ(Read(dir / "doc/web/a b.bas"), "10 PRINT\r\n");
    fs::create_directories(dir / "out");
    // A trailing backslash counts as a folder separator here too, so the file lands in out under
    // its own name.
    CopyToFolder(doc, (dir / "out").string() + "\\");
    EXPECT_EQ(Read(dir / "out/a b.bas"), "10 PRINT\r\n");

    // "./" leads back to the document's own folder, where source and target are the same file. The
    // copy has to be refused before the target is opened for writing, or the document would be
    // emptied.
    EXPECT_NE(Message([&] { CopyToFolder(doc, "./"); }).find("document itself"), std::string::npos);
    EXPECT_EQ(Read(doc), "10 PRINT\r\n");
    EXPECT_NE(Message([&] { CopyToFolder(doc, "missing/folder/"); }).find("Copy failed"), std::string::npos);
    // Root may write into a folder whatever its permission bits say, so the failure cannot be
    // provoked as root.
    if (geteuid() != 0) {
        fs::create_directories(dir / "ro");
        dir.write("ro/a b.bas", "kept");
        chmod((dir / "ro").c_str(), 0555);
        EXPECT_NE(Message([&] { CopyToFolder(doc, (dir / "ro").string()); }), "");
        EXPECT_EQ(Read(dir / "ro/a b.bas"), "kept");
        // Without write permission on the folder, its file could not be deleted afterwards.
        chmod((dir / "ro").c_str(), 0755);
    }
}

TEST(UploadRoads, WinScpCommandLine) {
    // The value is split at the colon into folder and session, and the put command names the file
    // without its folder.
    const auto argv = WinScpArguments("winscp.exe", "755", "/var/www:mysession", "/w/game.bas");
    const std::vector<std::string> expected = {"winscp.exe",        "mysession",          "/command",
                                               "option confirm off", "cd /var/www",        "put game.bas",
                                               "chmod 755 game.bas", "exit"};
    EXPECT_EQ(argv, expected);
    // An empty mode still gives the chmod command.
    EXPECT_EQ(WinScpArguments("w", "", "/d:t", "/w/g.bas")[6], "chmod  g.bas");
    // A space or a quote in the folder, the session or the file name would break up the command
    // line, so these are refused.
    for (auto [value, doc] : {std::pair{"/var/my www:s", "/w/g.bas"}, std::pair{"/d:my session", "/w/g.bas"},
                              std::pair{"/d:s\"x", "/w/g.bas"}, std::pair{"/d:s", "/w/my game.bas"}})
        EXPECT_NE(Message([&] { WinScpArguments("w", "755", value, doc); }), "") << value << " " << doc;
}

TEST(UploadRoads, FtpServerChoice) {
    platform::SettingsList s;
    // The scrambling starts at an index taken from the server's name, so the entry and
    // ServerStartIndex must be given the same name.
    s.setValue("FtpServer0", "main|ftp.example.org|me|" + ScramblePassword("pw 1", ServerStartIndex("main")) +
                                 "|/www|644|1");
    // This password contains the field separator; it must still come back whole after the entry is
    // split at the bars.
    s.setValue("FtpServer1", "backup|127.0.0.1:2121|bk|" + ScramblePassword("x|y", ServerStartIndex("backup")) +
                                 "|init||0");
    s.setValue("FtpServer3", "unreached|h||||");  // the list ends at the first gap
    s.setValue("FtpDefault", "0");

    FtpJob j = ChooseFtpJob(s, "", "/w/g.bas");
    EXPECT_EQ(j.host, "ftp.example.org");
    EXPECT_EQ(j.user, "me");
    EXPECT_EQ(j.password, "pw 1");
    EXPECT_EQ(j.remoteDir, "/www");
    EXPECT_EQ(j.mode, "644");
    EXPECT_TRUE(j.passive);
    EXPECT_EQ(j.localFile, "/w/g.bas");

    // The part before the @ is the folder and the part after it the server. With nothing before
    // the @, the server's own folder "init" is used, and with no @ at all the default server is.
    j = ChooseFtpJob(s, "htdocs@backup", "/w/g.bas");
    EXPECT_EQ(j.host, "127.0.0.1:2121");
    EXPECT_EQ(j.password, "x|y");
    EXPECT_EQ(j.remoteDir, "htdocs");
    EXPECT_EQ(j.mode, "");
    EXPECT_FALSE(j.passive);
    EXPECT_EQ(ChooseFtpJob(s, "@backup", "/w/g.bas").remoteDir, "init");
    EXPECT_EQ(ChooseFtpJob(s, "sub", "/w/g.bas").remoteDir, "sub");

    EXPECT_EQ(Message([&] { ChooseFtpJob(s, "x@unreached", "/w/g.bas"); }), "FTP not exists");
    // Server names are compared with case, so "Backup" does not find "backup".
    EXPECT_EQ(Message([&] { ChooseFtpJob(s, "x@Backup", "/w/g.bas"); }), "FTP not exists");
    // The list holds servers 0 and 1, so "2" is just past its end. "1x" shows that the whole text
    // must be a number, not only its start.
    for (const char* bad : {"2", "x", "", "-1", "1x"}) {
        s.setValue("FtpDefault", bad);
        EXPECT_NE(Message([&] { ChooseFtpJob(s, "", "/w/g.bas"); }).find("names no FTP server"), std::string::npos)
            << bad;
    }
    s.setValue("FtpDefault", "0");
    // The host is filled in here, so the mode "rwx" is what the refusal is about.
    s.setValue("FtpServer0", "main|h|u||d|rwx|1");
    EXPECT_NE(Message([&] { ChooseFtpJob(s, "", "/w/g.bas"); }).find("octal"), std::string::npos);
    s.setValue("FtpServer0", "main||u||d||1");
    EXPECT_NE(Message([&] { ChooseFtpJob(s, "", "/w/g.bas"); }).find("no host"), std::string::npos);
}
