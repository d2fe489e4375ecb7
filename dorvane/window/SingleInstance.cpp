/*
 * Turns the start arguments into cleaned folder paths and hands them to the instance claim; with
 * "-n" among them it returns an empty claim without using the registry.
 */
#include "SingleInstance.h"

#include "FolderPath.h"

#include <algorithm>

namespace dorvane {

platform::InstanceClaim ClaimFileManager(const std::vector<std::string>& args, const std::string& startDir,
                                         const platform::WindowRegistry& registry) {
    if (std::find(args.begin(), args.end(), "-n") != args.end()) return {};
    std::vector<std::string> names;
    for (const std::string& arg : args) {
        if (arg.empty()) continue;
        auto path = CleanFolderPath(arg, startDir);
        // An argument that gives no path is passed on unchanged.
        names.push_back(path ? *path : arg);
    }
    return platform::ClaimInstance(registry, "TFrmFile", "dorvane", names);
}

}  // namespace dorvane
