#include "LaunchServices.h"

#include "Process.h"

namespace dorvane {

namespace {

std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

}  // namespace

bool SystemLaunchServices::start(const std::vector<std::string>& argv, const std::string& cwd, std::string* error) {
    return platform::StartDetached(argv, cwd, error);
}

bool SystemLaunchServices::hasAssociation(const std::string& path) {
    auto type = platform::RunCaptured({"xdg-mime", "query", "filetype", path}, {});
    if (!type.started || type.exitCode != 0) return false;
    std::string mime = FirstLine(type.output);
    if (mime.empty()) return false;
    auto app = platform::RunCaptured({"xdg-mime", "query", "default", mime}, {});
    return app.started && app.exitCode == 0 && !FirstLine(app.output).empty();
}

bool SystemLaunchServices::openAssociated(const std::string& path, std::string* error) {
    return platform::OpenWithAssociatedProgram(path, error);
}

}  // namespace dorvane
