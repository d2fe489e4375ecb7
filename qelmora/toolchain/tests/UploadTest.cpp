// The upload command end to end: the copy road on real files, WinSCP's command line,
// and the FTP road against a real FTP server (pyftpdlib) on 127.0.0.1 and against a
// server that accepts the connection and then says nothing.
#include "AtomicFile.h"
#include "FakeEditor.h"
#include "FtpTransfer.h"
#include "LoopbackSocket.h"
#include "PasswordScrambler.h"
#include "TestDir.h"
#include "Upload.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTimer>

#include <sys/stat.h>

using namespace qelmora;
namespace fs = std::filesystem;

namespace {

// An upper limit in milliseconds for a single wait; a wait ends as soon as its event arrives, so a
// passing test does not take this long.
constexpr int kWaitMs = 60000;
// Holds a space, the bar that separates the fields of a server entry, and a two-byte UTF-8 letter,
// so a login succeeds only if all three survive scrambling, splitting and sending.
const std::string kPassword = "pa ss|w\xc3\xb6rd";

std::string Read(const fs::path& p) { return platform::ReadFileBytes(p).value_or(""); }

// A server script runs for one test and is stopped with it; it prints its port first.
struct ScriptServer {
    QProcess process;
    // Stays 0 when the script did not start or printed no number, so a test must check it before
    // using the server.
    int port = 0;

    explicit ScriptServer(const QStringList& arguments) {
        // Keeps what the script writes to its error stream out of the line that is read as the
        // port.
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(PYTHON3, arguments);
        if (!process.waitForStarted(kWaitMs)) return;
        // Output can arrive in pieces, so this waits for a complete line. It also ends when the
        // script exits or the time runs out; the line is then empty or no number, and the port
        // becomes 0.
        while (!process.canReadLine() && process.waitForReadyRead(kWaitMs)) {
        }
        port = process.readLine().trimmed().toInt();
    }
    ~ScriptServer() {
        // The wait makes sure the process is gone before the QProcess is destroyed. Servers are
        // locals of a test body, so they also end before the fixture removes the folder they
        // serve.
        process.kill();
        process.waitForFinished(kWaitMs);
    }
};

// The real FTP server (pyftpdlib).
struct FtpServer : ScriptServer {
    // The user name "msx" must be the one addServer puts into its entries, or the login fails.
    explicit FtpServer(const fs::path& root)
        : ScriptServer({FTPSERVER_SCRIPT, QString::fromStdString(root.string()), "msx",
                        QString::fromStdString(kPassword)}) {}
};

// A server that takes the STOR and then stops reading (stallftpserver.py).
struct StallingServer : ScriptServer {
    StallingServer() : ScriptServer({STALLSERVER_SCRIPT}) {}
};

// Gives a test a document on disk, server folders beside it, and an Upload wired to a fake editor
// and a recording host. The upload member comes last because it is built from references to editor
// and host, and so it is also destroyed before them.
struct UploadFixture : ::testing::Test {
    TestDir dir;
    FakeEditor editor;
    RecordingHost host;
    Upload upload{editor, host};

    UploadFixture() {
        dir.write("doc/game.bas", "10 PRINT \"HI\"\r\n");
        fs::create_directories(dir / "srv/htdocs");
        fs::create_directories(dir / "srv/init");
        editor.path = (dir / "doc/game.bas").string();
        editor.settingsList.setValue("FtpDefault", "0");
    }

    // Writes entry n in the form name|host|user|scrambled password|folder|mode|passive. Numbers
    // must run on from 0 without a gap, since the list of servers ends at the first missing one.
    void addServer(int n, const std::string& name, const std::string& host, const std::string& password,
                   const std::string& folder, const std::string& mode, bool passive) {
        editor.settingsList.setValue("FtpServer" + std::to_string(n),
                                     name + "|" + host + "|msx|" + ScramblePassword(password, ServerStartIndex(name)) +
                                         "|" + folder + "|" + mode + "|" + (passive ? "1" : "0"));
    }

    // Starts an upload and turns the event loop until it ends. Returns true only if the upload
    // started, ftpFinished came exactly once and its argument said success; an upload refused at
    // the start returns false without waiting.
    bool runFtp() {
        // The spy has to exist before the upload starts, or an early signal would be missed.
        QSignalSpy done(&upload, &Upload::ftpFinished);
        upload.saveFtp();
        if (!upload.ftpBusy()) return false;
        // Compares the whole list, so a test that uploads twice must clear modifyShown in between.
        EXPECT_EQ(editor.modifyShown, std::vector<std::string>{"FTP..."});
        EXPECT_TRUE(done.wait(kWaitMs));
        EXPECT_FALSE(upload.ftpBusy());
        return done.count() == 1 && done.at(0).at(0).toBool();
    }
};

}  // namespace

TEST_F(UploadFixture, CopyRoadSavesFirstAndShowsItsRoad) {
    // The folder is relative to the document's folder, so "../out" seen from doc is the out folder
    // created below.
    editor.text = "' cpy=../out;\r\n10 PRINT\r\n";
    editor.modified = true;
    fs::create_directories(dir / "out");
    upload.saveFtp();
    EXPECT_EQ(editor.saves, 1);
    EXPECT_EQ(Read(dir / "out/game.bas"), Read(dir / "doc/game.bas"));
    // The road's name is shown during the copy and the empty text afterwards takes it away again.
    EXPECT_EQ(editor.modifyShown, (std::vector<std::string>{"CPY", ""}));
    EXPECT_TRUE(editor.scripted.shown.empty());
}

TEST_F(UploadFixture, NothingHappensForAnUnsavedOrUnsavableDocument) {
    editor.text = "' cpy=../out;\r\n";
    fs::create_directories(dir / "out");
    editor.modified = true;
    editor.saveSucceeds = false;
    upload.saveFtp();
    editor.path.clear();  // a document never saved
    upload.saveFtp();
    EXPECT_FALSE(fs::exists(dir / "out/game.bas"));
    EXPECT_TRUE(editor.modifyShown.empty());
    // Two calls make one save attempt: the first call tries to save and fails, and the second has
    // no path and stops before saving.
    EXPECT_EQ(editor.saves, 1);
}

TEST_F(UploadFixture, WinScpRunsInTheDocumentsFolder) {
    editor.text = "' scp=/var/www:mysession;\r\n";
    editor.settingsList.setValue("Winscp", "winscp.exe");
    editor.settingsList.setValue("WinScpMod", "755");
    upload.saveFtp();
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_TRUE(host.runs[0].windowed);
    // The put command carries only the file name, so WinSCP finds the file only when it is started
    // in the document's folder.
    EXPECT_EQ(host.runs[0].cwd, (dir / "doc").string() + "/");
    EXPECT_EQ(host.runs[0].argv[1], "mysession");
    EXPECT_EQ(host.runs[0].argv[5], "put game.bas");
    EXPECT_EQ(editor.modifyShown, (std::vector<std::string>{"SCP", ""}));
    // A program that cannot be started must end in a message to the user, not in silence.
    host.startFails = true;
    upload.saveFtp();
    ASSERT_EQ(editor.scripted.shown.size(), 1u);
    EXPECT_EQ(editor.scripted.shown[0].caption, "Failed to execute");
}

TEST_F(UploadFixture, FtpUploadsPassiveAndActiveWithFolderAndChmod) {
    FtpServer server(dir / "srv");
    ASSERT_GT(server.port, 0);
    const std::string hostPort = "127.0.0.1:" + std::to_string(server.port);
    // Both entries lead to the same server process. They differ in mode and in passive or active
    // transfer, so one test covers both kinds of data connection.
    addServer(0, "main", hostPort, kPassword, "init", "640", true);
    addServer(1, "backup", hostPort, kPassword, "init", "", false);
    editor.settingsList.setValue("FtpDefault", "0");

    // The directive's folder takes the place of the entry's "init", which is why the file is
    // looked for in htdocs.
    editor.text = "' updir=htdocs;\r\n";
    EXPECT_TRUE(runFtp());
    EXPECT_EQ(Read(dir / "srv/htdocs/game.bas"), Read(dir / "doc/game.bas"));
    struct stat st {};
    ASSERT_EQ(stat((dir / "srv/htdocs/game.bas").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions, which must be the 640 of the
    // entry.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(editor.modifyShown.back(), "");

    // Active mode, to the named server's initial folder.
    editor.modifyShown.clear();
    // No folder stands before the @, so the entry's "init" applies; its mode is empty.
    editor.text = "' updir=@backup;\r\n";
    EXPECT_TRUE(runFtp());
    EXPECT_EQ(Read(dir / "srv/init/game.bas"), Read(dir / "doc/game.bas"));
    EXPECT_TRUE(editor.scripted.shown.empty());
}

TEST_F(UploadFixture, WrongPasswordEndsInFtpErrorWithoutThePassword) {
    FtpServer server(dir / "srv");
    ASSERT_GT(server.port, 0);
    addServer(0, "main", "127.0.0.1:" + std::to_string(server.port), "wrong secret", "", "", true);
    EXPECT_FALSE(runFtp());
    ASSERT_EQ(editor.scripted.shown.size(), 1u);
    EXPECT_EQ(editor.scripted.shown[0].caption, "FTP error");
    EXPECT_EQ(editor.scripted.shown[0].style.icon, platform::Icon::Stop);
    // The message may quote the server but must not give away the password that was tried.
    EXPECT_EQ(editor.scripted.shown[0].text.find("wrong secret"), std::string::npos);
    // The server's own answer, and whom and what it concerned.
    EXPECT_NE(editor.scripted.shown[0].text.find("530"), std::string::npos) << editor.scripted.shown[0].text;
    EXPECT_NE(editor.scripted.shown[0].text.find("game.bas to 127.0.0.1:"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "srv/game.bas"));
}

TEST_F(UploadFixture, SilentServerTimesOutWhileTheEditorStaysUsable) {
    LoopbackSocket silent;  // the kernel completes connections from the backlog
    ASSERT_GT(silent.port, 0);
    addServer(0, "main", "127.0.0.1:" + std::to_string(silent.port), "pw", "", "", true);
    upload.responseTimeoutSeconds = 2;
    QSignalSpy done(&upload, &Upload::ftpFinished);
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    // The timer fires only while the event loop runs, so its ticks show whether the transfer
    // blocks the editor. Two seconds at 50 ms allow about 40 ticks; asking for more than 5 leaves
    // room for a slow machine.
    tick.start(50);
    upload.saveFtp();
    ASSERT_TRUE(upload.ftpBusy());
    // The running transfer must go on untouched: this call only adds the message "FTP now", and
    // the timeout later adds the second one.
    upload.saveFtp();  // a second upload meanwhile
    ASSERT_EQ(editor.scripted.shown.size(), 1u);
    EXPECT_EQ(editor.scripted.shown[0].text, "FTP now");
    ASSERT_TRUE(done.wait(kWaitMs));
    EXPECT_FALSE(done.at(0).at(0).toBool());
    EXPECT_GT(ticks, 5);  // the event loop turned during the transfer
    ASSERT_EQ(editor.scripted.shown.size(), 2u);
    EXPECT_EQ(editor.scripted.shown[1].caption, "FTP error");
}

TEST_F(UploadFixture, AServerThatStopsReadingIsLeftAfterTheTimeWithoutProgress) {
    StallingServer server;
    ASSERT_GT(server.port, 0);
    const std::string hostPort = "127.0.0.1:" + std::to_string(server.port);
    addServer(0, "main", hostPort, "pw", "", "", true);
    // Far more than the sockets between the two hold, so the sending stops for good.
    ASSERT_EQ(truncate((dir / "doc/game.bas").c_str(), 256 << 20), 0);
    // This limit is about a transfer that has begun and no longer moves, unlike
    // responseTimeoutSeconds, which the silent server runs into.
    upload.stallSeconds = 2;
    QSignalSpy busy(&upload, &Upload::ftpBusyChanged);
    EXPECT_FALSE(runFtp());
    ASSERT_EQ(editor.scripted.shown.size(), 1u);
    const std::string& text = editor.scripted.shown[0].text;
    EXPECT_NE(text.find("game.bas"), std::string::npos) << text;
    EXPECT_NE(text.find(hostPort), std::string::npos) << text;
    // The message tells the time that was allowed, here the 2 set above, and the server's last
    // answer, so the user can see how far the upload came.
    EXPECT_NE(text.find("2 seconds"), std::string::npos) << text;
    EXPECT_NE(text.find("150 Ready for the file's bytes"), std::string::npos) << text;
    // One change to busy and one back; the second must say false, or the editor would go on
    // showing a transfer.
    ASSERT_EQ(busy.count(), 2);
    EXPECT_FALSE(busy.at(1).at(0).toBool());
}

TEST_F(UploadFixture, CancelEndsATransferWithAMessage) {
    LoopbackSocket silent;  // the kernel completes connections from the backlog
    ASSERT_GT(silent.port, 0);
    addServer(0, "main", "127.0.0.1:" + std::to_string(silent.port), "pw", "", "", true);
    QSignalSpy done(&upload, &Upload::ftpFinished);
    upload.saveFtp();
    ASSERT_TRUE(upload.ftpBusy());
    upload.cancelFtp();
    // The signal may come inside cancelFtp or later from the event loop. Waiting for one that has
    // already come would run into the time limit, so the count is checked first.
    ASSERT_TRUE(done.count() == 1 || done.wait(kWaitMs));
    EXPECT_FALSE(upload.ftpBusy());
    ASSERT_EQ(editor.scripted.shown.size(), 1u);
    EXPECT_NE(editor.scripted.shown[0].text.find("game.bas to 127.0.0.1:" + std::to_string(silent.port) + " cancelled"),
              std::string::npos)
        << editor.scripted.shown[0].text;
}

TEST_F(UploadFixture, ClosingTheEditorEndsATransfer) {
    LoopbackSocket silent;  // the kernel completes connections from the backlog
    ASSERT_GT(silent.port, 0);
    addServer(0, "main", "127.0.0.1:" + std::to_string(silent.port), "pw", "", "", true);
    upload.saveFtp();
    ASSERT_TRUE(upload.ftpBusy());
    upload.abort();
    // No event loop runs between the two calls, so abort itself must have ended the transfer by
    // the time it returns.
    EXPECT_FALSE(upload.ftpBusy());
}

TEST(FtpTransfer, UrlNeverCarriesCredentialsAndEscapesNames) {
    FtpJob job;
    job.host = "h:21";
    job.user = "me";
    job.password = "secret";
    job.localFile = "/w/my game#1.bas";
    job.remoteDir = "/var/w w";
    // The folder's leading slash is written as %2F, which makes it start at the server's root and
    // not at the login folder. An unescaped # would cut the name off as a URL fragment. User and
    // password appear nowhere in the address.
    EXPECT_EQ(FtpTransfer::UploadUrl(job), "ftp://h:21/%2Fvar/w%20w/my%20game%231.bas");
    job.remoteDir = "";
    EXPECT_EQ(FtpTransfer::UploadUrl(job), "ftp://h:21/my%20game%231.bas");
}
