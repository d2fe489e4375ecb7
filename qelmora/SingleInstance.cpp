#include "SingleInstance.h"

#include "DropFileBlock.h"

namespace qelmora {

bool ForwardToRunningInstance(const platform::WindowRegistry& registry, const std::vector<std::string>& args,
                              const std::filesystem::path& cwd) {
    std::optional<platform::WindowInfo> running = registry.FindWindow(kMainWindowClass, kMainWindowCaption);
    if (!running) return false;
    // A window that cannot be reached is as good as none: start normally.
    if (!registry.BringToFront(*running)) return false;
    if (args.empty()) return true;
    platform::HGLOBAL block = platform::NewDropFileMem();
    if (!block) return true;
    for (const std::string& arg : args) {
        const std::string path = (cwd / arg).lexically_normal().string();
        platform::HGLOBAL grown = platform::AddDropFileMem(block, path);
        if (!grown) {
            platform::GlobalFree(block);
            return true;
        }
        block = grown;
    }
    if (registry.PostDropFiles(*running, block)) return true;
    platform::GlobalFree(block);
    return false;
}

}  // namespace qelmora
