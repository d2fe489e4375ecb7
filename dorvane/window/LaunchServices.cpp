#include "LaunchServices.h"

#include "Process.h"

#include "AtomicFile.h"

#include <QTimer>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace dorvane {

namespace {

std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

bool HasAssociation(const std::string& path) {
    auto type = platform::RunCaptured({"xdg-mime", "query", "filetype", path}, {});
    if (!type.started || type.exitCode != 0) return false;
    std::string mime = FirstLine(type.output);
    if (mime.empty()) return false;
    auto app = platform::RunCaptured({"xdg-mime", "query", "default", mime}, {});
    return app.started && app.exitCode == 0 && !FirstLine(app.output).empty();
}

// The opener's own complaints: xdg-open starts each with its name.
std::string OpenerComplaint(const std::string& output) {
    std::string out;
    for (size_t start = 0; start < output.size();) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        if (line.starts_with("xdg-open:")) out += (out.empty() ? "" : "\n") + line;
        start = end + 1;
    }
    return out;
}

// Long enough for the opener to decide, short enough to still belong to the request.
constexpr int kOpenerWatchMs = 10000;

}  // namespace

SystemLaunchServices::~SystemLaunchServices() {
    for (std::thread& t : m_questions) t.join();
    if (!m_outputDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_outputDir, ec);
    }
}

bool SystemLaunchServices::start(const std::vector<std::string>& argv, const std::string& cwd, std::string* error) {
    return platform::StartDetached(argv, cwd, error);
}

void SystemLaunchServices::findAssociation(const std::string& path, std::function<void(bool)> answer) {
    auto question = m_questions.emplace(m_questions.end());
    *question = std::thread([this, question, path, answer = std::move(answer)] {
        const bool known = HasAssociation(path);
        // The thread has posted its last word and is ending: the join is immediate.
        // Dropped unread when this object is gone first.
        QMetaObject::invokeMethod(
            this,
            [this, question, answer, known] {
                question->join();
                m_questions.erase(question);
                answer(known);
            },
            Qt::QueuedConnection);
    });
}

bool SystemLaunchServices::openAssociated(const std::string& path, std::string* error, FailedLater failedLater) {
    if (m_outputDir.empty()) {
        std::string dir = std::filesystem::temp_directory_path().string() + "/dorvane-open-XXXXXX";
        if (mkdtemp(dir.data())) m_outputDir = dir;
    }
    if (m_outputDir.empty()) return platform::OpenWithAssociatedProgram(path, error);
    static int counter = 0;
    const std::string output = m_outputDir + "/" + std::to_string(++counter);
    pid_t pid = -1;
    if (!platform::StartDetached({"xdg-open", path}, {}, error, &pid, output)) return false;
    // Watched from the GUI thread by short looks, never waited for.
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    auto* timer = new QTimer(this);
    timer->setInterval(100);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kOpenerWatchMs);
    auto look = [timer, pidfd, output, deadline, failedLater] {
        pollfd p{pidfd, POLLIN, 0};
        const bool ended = pidfd < 0 || poll(&p, 1, 0) > 0;
        if (!ended && std::chrono::steady_clock::now() < deadline) return;
        timer->stop();
        timer->deleteLater();
        if (pidfd >= 0) close(pidfd);
        const std::string said = ended ? OpenerComplaint(platform::ReadFileBytes(output).value_or("")) : "";
        unlink(output.c_str());
        if (!said.empty() && failedLater) failedLater(said);
    };
    connect(timer, &QTimer::timeout, this, look);
    timer->start();
    return true;
}

}  // namespace dorvane
