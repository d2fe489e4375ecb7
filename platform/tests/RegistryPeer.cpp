// A second process for the registry tests: registers a window, waits for one dropped
// file list and writes the names it reads, each followed by a NUL, to a file.
#include "AtomicFile.h"
#include "WindowRegistry.h"

#include <poll.h>

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: registry_peer DIR CLASS CAPTION OUTFILE\n";
        return 2;
    }
    platform::WindowRegistry registry(argv[1]);
    platform::WindowEndpoint endpoint(registry, argv[2], argv[3]);
    for (int round = 0; round < 200; ++round) {
        pollfd p{endpoint.fd(), POLLIN, 0};
        poll(&p, 1, 50);
        for (auto& m : endpoint.receive()) {
            if (m.kind != platform::WindowMessageKind::DropFiles) continue;
            std::string out;
            uint32_t count = platform::DragQueryFile(m.block, 0xFFFFFFFF, nullptr, 0);
            for (uint32_t i = 0; i < count; ++i) {
                std::string name(platform::DragQueryFile(m.block, i, nullptr, 0) + 1, '\0');
                platform::DragQueryFile(m.block, i, name.data(), uint32_t(name.size()));
                name.pop_back();
                out += name;
                out += '\0';
            }
            platform::DragFinish(m.block);
            platform::WriteFileAtomic(argv[4], out);
            return 0;
        }
    }
    return 1;
}
