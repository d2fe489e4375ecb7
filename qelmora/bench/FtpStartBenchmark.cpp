// File > FTP save of a 50 MB document without directives (every line is searched for
// each of the three keys): the time from the command to the transfer's start (the
// server accepts the connection) and to the message of a refused server, through
// the editor's window. Beside them, in the same run, the reading of the directives
// alone: ours (each key found by the text control's search, its line read) against
// the reading it replaced (the whole text copied and converted, then searched).
// Every measure starts from a freshly loaded text, as after opening it. Run by hand
// with QT_QPA_PLATFORM=offscreen; not a test. Arguments: rounds (default 5).
//
// Figures (RelWithDebInfo, 8-core machine shared with other builds, median of 5
// rounds):
//   load   directives before   ours (ratio)      to the start   to "refused"
//   10-15        2942 ms       947 ms (0.32)        818 ms         728 ms
//   2-5          2502 ms       534 ms (0.21)        541 ms         691 ms
// Most of ours is the control's first copy of its characters for a search
// (QTextDocument::toRawText, 0.3 to 0.8 s for 50 MB here), then about 70 ms a key;
// once a search has made the copy, the three keys take 190 ms and the start 220 ms.
#include "Directives.h"
#include "DocumentTabsController.h"
#include "PasswordScrambler.h"
#include "TFrmQel1.h"
#include "TestDir.h"
#include "Toolchain.h"
#include "Upload.h"
#include "UploadRoads.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QEventLoop>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

using namespace qelmora;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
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

// A listening socket on 127.0.0.1; with a watcher, the time of the first accept.
struct Server {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    Server() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        bind(fd, reinterpret_cast<sockaddr*>(&a), len);
        listen(fd, 4);
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Server() { close(fd); }
};

void UseServer(TFrmQel1& window, int port) {
    const std::string name = "bench|127.0.0.1:" + std::to_string(port) + "|msx|";
    window.settings().setValue("FtpServer0", name + ScramblePassword("pw", ServerStartIndex(name)) + "|||1");
    window.settings().setValue("FtpDefault", "0");
}

// The command, waited out to its end; the time it was given.
Clock::time_point SaveFtp(TFrmQel1& window) {
    QEventLoop loop;
    QObject::connect(&window.toolchain()->upload(), &Upload::ftpFinished, &loop, &QEventLoop::quit);
    const Clock::time_point start = Clock::now();
    window.toolchain()->saveFtp();
    loop.exec();
    return start;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    TestDir dir;
    dir.write("kouho.ini", "PRINT\r\n");
    const std::string file = (dir / "big.bas").string();
    {
        std::ofstream out(file, std::ios::binary);
        const std::string line = "10 PRINT \"HELLO WORLD\" : GOTO 10 ' abcdefghijklmnopqrstuvwxyz 0123456789\r\n";
        for (size_t n = 0; n < (size_t(50) << 20) / line.size(); ++n) out << line;
    }
    TimedPrompts prompts;
    platform::WindowRegistry registry(dir.appDir());
    TFrmQel1 window(dir.appDir(), prompts, {}, &registry);
    window.show();
    // Each load asks first (the file is over 32 MB): Yes.
    const auto reload = [&] {
        prompts.answers = {platform::Answer::Yes};
        window.documents()->LoadTabFile("", true);
    };
    prompts.answers = {platform::Answer::Yes};
    window.openFile(file);

    std::vector<double> before, ours, started, refused;
    for (int round = 0; round < rounds; ++round) {
        reload();
        Clock::time_point t = Clock::now();
        const std::string text = window.currentText();
        ChooseUploadRoad([&text](std::string_view key, std::string& value) { return ReadDirective(text, key, value); });
        before.push_back(Ms(t, Clock::now()));

        reload();
        t = Clock::now();
        ChooseUploadRoad(
            [&window](std::string_view key, std::string& value) { return window.currentDirective(key, value); });
        ours.push_back(Ms(t, Clock::now()));

        reload();
        {
            Server server;
            UseServer(window, server.port);
            Clock::time_point accepted;
            std::thread watcher([&] {
                const int peer = accept(server.fd, nullptr, nullptr);
                accepted = Clock::now();
                close(peer);  // the transfer then ends with an error
            });
            t = SaveFtp(window);
            watcher.join();
            started.push_back(Ms(t, accepted));
        }

        reload();
        int closedPort;
        {
            Server gone;
            closedPort = gone.port;
        }
        UseServer(window, closedPort);
        t = SaveFtp(window);
        refused.push_back(Ms(t, prompts.errorShown));
        std::fprintf(stderr, "round %d: directives before %.0f ms, ours %.1f ms; started %.0f ms, refused %.0f ms\n",
                     round + 1, before.back(), ours.back(), started.back(), refused.back());
    }
    std::printf("median of %d rounds, 50 MB document\n", rounds);
    std::printf("reading the directives: before %.0f ms, ours %.1f ms, ratio %.4f\n", Median(before), Median(ours),
                Median(ours) / Median(before));
    std::printf("command to the transfer's start: %.0f ms; to a refused server's message: %.0f ms\n",
                Median(started), Median(refused));
    return 0;
}
