#include "SingleInstance.h"

#include "FolderPath.h"

#include "DropFileBlock.h"

#include <algorithm>

namespace dorvane {

bool ForwardToRunningInstance(const std::vector<std::string>& args, const std::string& startDir,
                              const platform::WindowRegistry& registry) {
    if (std::find(args.begin(), args.end(), "-n") != args.end()) return false;
    auto window = registry.FindWindow("TFrmFile", "dorvane");
    if (!window) return false;
    registry.BringToFront(*window);
    if (args.empty()) return true;
    platform::HGLOBAL block = platform::NewDropFileMem();
    for (const std::string& arg : args) {
        if (arg.empty() || !block) continue;
        auto path = CleanFolderPath(arg, startDir);
        platform::HGLOBAL grown = platform::AddDropFileMem(block, path ? *path : arg);
        if (!grown) {
            platform::GlobalFree(block);
            return true;
        }
        block = grown;
    }
    if (block && !registry.PostDropFiles(*window, block)) platform::GlobalFree(block);
    return true;
}

}  // namespace dorvane
