// diskmgr: the command-line disk tool of the suite. "diskmgr -A -F -C <image> <file>"
// puts the file onto the image under its 8.3 name, replacing one of that name. While it
// works it shows the window "Disk-Manager" in the window registry; the launcher waits
// for it to go away.
#include "DiskImage.h"
#include "WindowRegistry.h"

#include <cstdlib>
#include <iostream>
#include <memory>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<std::string> files;
    for (const auto& a : args)
        if (a.empty() || a[0] != '-') files.push_back(a);
    if (files.size() != 2) {
        std::cerr << "usage: diskmgr -A -F -C <disk image> <file>\n";
        return 2;
    }
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    std::unique_ptr<platform::WindowEndpoint> window;
    try {
        platform::WindowRegistry registry;
        window = std::make_unique<platform::WindowEndpoint>(registry, "TDiskManager", "Disk-Manager");
    } catch (const std::exception& e) {
        std::cerr << "diskmgr: " << e.what() << "\n";  // works on, only unseen
    }
    try {
        brakel::DiskImage(files[0]).addFile(files[1]);
    } catch (const std::exception& e) {
        std::cerr << "diskmgr: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
