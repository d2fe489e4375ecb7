#include "LaunchServices.h"

#include "Process.h"

#include "AtomicFile.h"
#include "qt/CapturedOutputWatch.h"

#include <QTimer>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace dorvane {

namespace {

std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

// One association question: xdg-mime is asked for the file's type, then for that
// type's default program. Each run is read from the event loop; the question as a
// whole has a time limit, after which the helper is ended and the caller told so.
class AssociationQuestion : public QObject {
public:
    using Then = std::function<void(int exitCode, const std::string& output)>;

    AssociationQuestion(QObject* owner, const std::string& path, int limitMs,
                        LaunchServices::AssociationAnswer answer)
        : QObject(owner), m_answer(std::move(answer)) {
        m_limit.setSingleShot(true);
        connect(&m_limit, &QTimer::timeout, this, [this, limitMs] {
            const int seconds = (limitMs + 999) / 1000;
            finish(false, "xdg-mime did not answer within " + std::to_string(seconds) +
                              (seconds == 1 ? " second" : " seconds") + " and was ended; nothing was opened.");
        });
        m_limit.start(limitMs);
        ask({"xdg-mime", "query", "filetype", path}, [this](int code, const std::string& type) {
            const std::string mime = FirstLine(type);
            if (code != 0 || mime.empty()) return finish(false);
            ask({"xdg-mime", "query", "default", mime},
                [this](int code, const std::string& app) { finish(code == 0 && !FirstLine(app).empty()); });
        });
    }

private:
    void ask(const std::vector<std::string>& argv, Then then) {
        m_watch.reset();
        m_process = std::make_unique<platform::CapturedProcess>();
        m_output.clear();
        if (!m_process->start(argv, {})) return finish(false);
        m_watch = std::make_unique<platform::CapturedOutputWatch>(
            *m_process, [this](std::string_view output, std::string_view error) { (m_output += output) += error; },
            // Later, not from inside the watch that the next run replaces.
            [this, then] {
                QTimer::singleShot(0, this, [this, then] { then(m_process->exitCode(), m_output); });
            });
    }

    void finish(bool known, const std::string& unanswered = {}) {
        if (m_finished) return;
        m_finished = true;
        m_limit.stop();
        // A helper still running is ended now, without waiting for it: the answer may
        // open a message box, whose loop would keep it until the box is closed.
        m_watch.reset();
        m_process.reset();
        m_answer(known, unanswered);
        deleteLater();
    }

    LaunchServices::AssociationAnswer m_answer;
    QTimer m_limit;
    // The watch goes before the process it reads.
    std::unique_ptr<platform::CapturedProcess> m_process;
    std::unique_ptr<platform::CapturedOutputWatch> m_watch;
    std::string m_output;
    bool m_finished = false;
};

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
    if (!m_outputDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_outputDir, ec);
    }
}

bool SystemLaunchServices::start(const std::vector<std::string>& argv, const std::string& cwd, std::string* error) {
    return platform::StartDetached(argv, cwd, error);
}

void SystemLaunchServices::findAssociation(const std::string& path, AssociationAnswer answer) {
    new AssociationQuestion(this, path, m_helperLimitMs, std::move(answer));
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
