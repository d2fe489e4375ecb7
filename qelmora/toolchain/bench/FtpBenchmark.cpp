// FTP upload of a 9.9 MB file to a local pyftpdlib server (the tests' ftpserver.py):
// FtpTransfer against `curl -T` to the same server in the same run, rounds taken in
// turn. Also the editor's CPU time while a transfer waits 3 s on a server that says
// nothing (what a polling timer costs). Run by hand with QT_QPA_PLATFORM=offscreen;
// not a test. Arguments: the number of rounds (default 7).
//
// Figures (RelWithDebInfo, 8-core machine under a load of 60 from other builds,
// median of 7 rounds): curl -T 210 ms, FtpTransfer 227 ms (ratio 1.08); waiting on
// the silent server 3 ms of CPU in 3 s (0.1 % of a core). Driven from a 10 ms timer,
// each step waited for the next tick, and the waiting cost a few per cent of a core.
#include "FtpTransfer.h"
#include "LoopbackSocket.h"
#include "TestDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace qelmora;

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double CpuMs() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
}

bool Upload(const FtpJob& job, int responseTimeoutSeconds = 30) {
    FtpTransfer transfer(job);
    transfer.responseTimeoutSeconds = responseTimeoutSeconds;
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&transfer, &FtpTransfer::finished, [&](bool done, const QString& error) {
        ok = done;
        if (!done && responseTimeoutSeconds == 30) std::printf("error: %s\n", error.toUtf8().constData());
        loop.quit();
    });
    transfer.start();
    loop.exec();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    TestDir dir;
    std::filesystem::create_directories(dir / "srv");
    const std::string file = (dir / "upload.bin").string();
    {
        std::mt19937 random(7);
        std::string bytes(9900000, '\0');
        for (char& c : bytes) c = char(random());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    QProcess server;
    server.start("/usr/bin/python3", {FTPSERVER_SCRIPT, QString::fromStdString((dir / "srv").string()), "msx", "pw"});
    server.waitForStarted();
    while (!server.canReadLine() && server.waitForReadyRead(30000)) {
    }
    const int port = server.readLine().trimmed().toInt();
    const std::string hostPort = "127.0.0.1:" + std::to_string(port);

    FtpJob job;
    job.host = hostPort;
    job.user = "msx";
    job.password = "pw";
    job.passive = true;
    job.localFile = file;
    std::vector<double> ours, curl;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        QProcess peer;
        peer.start("curl", {"-s", "-S", "--user", "msx:pw", "-T", QString::fromStdString(file),
                            QString::fromStdString("ftp://" + hostPort + "/peer.bin")});
        peer.waitForFinished(120000);
        curl.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        const bool ok = Upload(job);
        ours.push_back(double(t.nsecsElapsed()) / 1e6);
        std::error_code ec;
        const auto sent = std::filesystem::file_size(dir / "srv/upload.bin", ec);
        const auto peerSent = std::filesystem::file_size(dir / "srv/peer.bin", ec);
        std::printf("round %d: curl -T %.0f ms (exit %d, %ju bytes), FtpTransfer %.0f ms (%s, %ju bytes)\n",
                    round + 1, curl.back(), peer.exitCode(), uintmax_t(peerSent), ours.back(), ok ? "ok" : "failed",
                    uintmax_t(sent));
        std::filesystem::remove(dir / "srv/upload.bin", ec);
        std::filesystem::remove(dir / "srv/peer.bin", ec);
    }
    std::printf("median of %d: curl -T %.0f ms, FtpTransfer %.0f ms, ratio %.2f\n", rounds, Median(curl),
                Median(ours), Median(ours) / Median(curl));

    // A server that accepts and says nothing: the transfer waits out a 3 s response timeout.
    const LoopbackSocket silent;
    job.host = "127.0.0.1:" + std::to_string(silent.port);
    const double cpu = CpuMs();
    QElapsedTimer t;
    t.start();
    Upload(job, 3);
    std::printf("waiting on a silent server: %.0f ms of CPU in %.0f ms (%.2f %% of a core)\n", CpuMs() - cpu,
                double(t.elapsed()), 100.0 * (CpuMs() - cpu) / double(t.elapsed()));
    server.kill();
    server.waitForFinished();
    return 0;
}
