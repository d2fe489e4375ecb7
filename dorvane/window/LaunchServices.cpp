#include "LaunchServices.h"

#include "Process.h"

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

}  // namespace

SystemLaunchServices::~SystemLaunchServices() {
    for (std::thread& t : m_questions) t.join();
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

bool SystemLaunchServices::openAssociated(const std::string& path, std::string* error) {
    return platform::OpenWithAssociatedProgram(path, error);
}

}  // namespace dorvane
