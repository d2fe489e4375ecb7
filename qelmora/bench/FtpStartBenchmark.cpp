// File > FTP save of a 50 MB document without directives (every line is searched for
// each of the three keys), each measure from a freshly loaded text, as after opening
// it. In the same run:
//   reading the directives: the first reading (the whole text copied and converted,
//   then searched), the one this replaced (each key found by the control's search,
//   which copies the control's characters once, and its line read), and ours (one
//   reading of the lines, a block at a time, for all keys; their lines read);
//   the command to the transfer's start: the time until the file appears on a local
//   FTP server (the tests' pyftpdlib server on 127.0.0.1), by the replaced reading
//   followed by the same transfer, and by the window's own File > FTP save;
//   the command to the message of a refused server, through the window.
// Run by hand with QT_QPA_PLATFORM=offscreen; not a test. Arguments: rounds
// (default 5).
//
// Figures (RelWithDebInfo, 8-core machine shared with other builds, load 9 to 15,
// median of 5 rounds):
//   reading the directives: whole copy 2453 ms, by find 671 ms, ours 391 ms (0.58)
//   to the transfer's start: by find 937 ms, ours 353 ms (0.38)
//   to a refused server's message: 348 ms
// At load 15 to 18 ours took 400 to 450 ms to read and 450 to 540 ms to the start.
// With each tab's own document (load 3 to 5, median of 5): whole copy 2243 ms, by find
// 453 ms, ours 338 ms (0.75); to the transfer's start by find 477 ms, ours 412 ms;
// refused 344 ms.
// What is left is Qt's reading of each block's text (about 0.3 s for 650,000 lines
// here), which three threads sharing it did not make shorter.
#include "BenchProcess.h"
#include "BigDocumentWindow.h"
#include "Directives.h"
#include "FtpTransfer.h"
#include "LoopbackSocket.h"
#include "PasswordScrambler.h"
#include "SjisTextEdit.h"
#include "Toolchain.h"
#include "Upload.h"
#include "UploadRoads.h"

#include <QApplication>
#include <QEventLoop>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

using namespace qelmora;
using bench::Median;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Notes when the FTP error is shown, and answers every question.
class TimedPrompts : public platform::ScriptedPrompts {
public:
    Clock::time_point errorShown;
    platform::Answer message(const std::string& text, const std::string& caption, platform::Buttons buttons,
                             platform::MessageStyle style) override {
        if (caption == "FTP error") errorShown = Clock::now();
        return ScriptedPrompts::message(text, caption, buttons, style);
    }
};

// The tests' FTP server, serving root.
struct FtpServer {
    QProcess process;
    int port = 0;
    explicit FtpServer(const fs::path& root) {
        process.start("/usr/bin/python3", {FTPSERVER_SCRIPT, QString::fromStdString(root.string()), "msx", "pw"});
        while (process.waitForReadyRead(5000) && !process.canReadLine()) {
        }
        port = process.readLine().trimmed().toInt();
    }
    ~FtpServer() {
        process.kill();
        process.waitForFinished(5000);
    }
};

void UseServer(TFrmQel1& window, int port) {
    const std::string name = "bench|127.0.0.1:" + std::to_string(port) + "|msx|";
    window.settings().setValue("FtpServer0", name + ScramblePassword("pw", ServerStartIndex(name)) + "|||1");
    window.settings().setValue("FtpDefault", "0");
}

// The time the file first shows on the server, from a watcher of its folder, while
// the transfer runs in the event loop until it ends.
class Arrival {
public:
    explicit Arrival(fs::path file) : m_file(std::move(file)) {
        fs::remove(m_file);
        m_watcher = std::thread([this] {
            while (!m_stop && !fs::exists(m_file)) std::this_thread::sleep_for(std::chrono::microseconds(200));
            m_at = Clock::now();
        });
    }
    Clock::time_point wait() {
        m_stop = true;
        m_watcher.join();
        return m_at;
    }

private:
    fs::path m_file;
    std::atomic<bool> m_stop{false};
    Clock::time_point m_at;
    std::thread m_watcher;
};

// The reading this replaced: each key found by the control's search (which copies the
// control's characters once after a change), its line read.
bool ReadByFind(const SjisTextEdit& memo, std::string_view key, std::string& value) {
    const int at = memo.find(key, 0, true);
    return at >= 0 && ReadDirective(memo.line(memo.lineOfOffset(at)), key, value);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    TestDir dir;
    fs::create_directories(dir / "srv");
    FtpServer server(dir / "srv");
    const fs::path uploaded = dir / "srv/big.bas";
    TimedPrompts prompts;
    BigDocumentWindow big(dir, prompts);
    TFrmQel1& window = big.window;
    const std::string& file = big.file();
    const auto reload = [&big] { big.reload(); };
    const SjisTextEdit& memo = *window.memo();
    const DirectiveReader byFind = [&memo](std::string_view key, std::string& value) {
        return ReadByFind(memo, key, value);
    };

    std::vector<double> whole, byFindMs, ours, startBefore, startOurs, refused;
    for (int round = 0; round < rounds; ++round) {
        reload();
        Clock::time_point t = Clock::now();
        const std::string text = window.currentText();
        ChooseUploadRoad([&text](std::string_view key, std::string& value) { return ReadDirective(text, key, value); });
        whole.push_back(Ms(t, Clock::now()));

        reload();
        t = Clock::now();
        ChooseUploadRoad(byFind);
        byFindMs.push_back(Ms(t, Clock::now()));

        reload();
        t = Clock::now();
        ChooseUploadRoad(FoundDirectives(window.currentDirectives(kUploadKeys)));
        ours.push_back(Ms(t, Clock::now()));

        UseServer(window, server.port);
        reload();
        {
            Arrival arrival(uploaded);
            t = Clock::now();
            FtpTransfer transfer(ChooseFtpJob(window.settings(), ChooseUploadRoad(byFind).value, file));
            QEventLoop loop;
            QObject::connect(&transfer, &FtpTransfer::finished, &loop, &QEventLoop::quit);
            transfer.start();
            loop.exec();
            startBefore.push_back(Ms(t, arrival.wait()));
        }

        reload();
        {
            Arrival arrival(uploaded);
            QEventLoop loop;
            QObject::connect(&window.toolchain()->upload(), &Upload::ftpFinished, &loop, &QEventLoop::quit);
            t = Clock::now();
            window.toolchain()->saveFtp();
            loop.exec();
            startOurs.push_back(Ms(t, arrival.wait()));
        }

        reload();
        UseServer(window, LoopbackSocket(false).port);
        {
            QEventLoop loop;
            QObject::connect(&window.toolchain()->upload(), &Upload::ftpFinished, &loop, &QEventLoop::quit);
            t = Clock::now();
            window.toolchain()->saveFtp();
            loop.exec();
            refused.push_back(Ms(t, prompts.errorShown));
        }
        std::fprintf(stderr,
                     "round %d: directives whole %.0f ms, by find %.0f ms, ours %.0f ms; to the transfer by find "
                     "%.0f ms, ours %.0f ms; refused %.0f ms\n",
                     round + 1, whole.back(), byFindMs.back(), ours.back(), startBefore.back(), startOurs.back(),
                     refused.back());
    }
    std::printf("median of %d rounds, 50 MB document\n", rounds);
    std::printf("reading the directives: whole copy %.0f ms, by find %.0f ms, ours %.0f ms (ratio to by find %.2f)\n",
                Median(whole), Median(byFindMs), Median(ours), Median(ours) / Median(byFindMs));
    std::printf("command to the transfer's start: by find %.0f ms, ours %.0f ms (ratio %.2f)\n", Median(startBefore),
                Median(startOurs), Median(startOurs) / Median(startBefore));
    std::printf("command to a refused server's message: %.0f ms\n", Median(refused));
    return 0;
}
