/*
 * Turns file arguments into absolute names and passes them, with the editor's window class and
 * caption, to the platform's hand-over calls.
 */
#include "SingleInstance.h"

namespace qelmora {

// cwd must itself be absolute. With /home/u/src, "../a.bas" becomes /home/u/a.bas, while an
// absolute argument replaces cwd in the join.
std::vector<std::string> AbsoluteNames(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
    std::vector<std::string> names;
    for (const std::string& arg : args) names.push_back((cwd / arg).lexically_normal().string());
    return names;
}

bool ForwardToRunningInstance(const platform::WindowRegistry& registry, const std::vector<std::string>& args,
                              const std::filesystem::path& cwd) {
    return platform::HandOverToWindow(registry, kMainWindowClass, kMainWindowCaption, AbsoluteNames(args, cwd));
}

platform::InstanceClaim ClaimEditor(const platform::WindowRegistry& registry, const std::vector<std::string>& args,
                                    const std::filesystem::path& cwd) {
    return platform::ClaimInstance(registry, kMainWindowClass, kMainWindowCaption, AbsoluteNames(args, cwd));
}

}  // namespace qelmora
