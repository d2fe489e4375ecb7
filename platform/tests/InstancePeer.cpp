// A program with the suite's one-window rule, for the start-up race tests: it claims
// its instance, and when it is the one it takes `build` milliseconds to "build its
// window" (as a real window does), registers, and writes every name it holds (its
// own, then the handed-over ones) to OUTFILE, each followed by a NUL, until it is
// asked to close. Exit code 0 when it was the window, 10 when it handed over.
#include "AtomicFile.h"
#include "InstanceClaim.h"

#include <poll.h>

#include <chrono>
#include <iostream>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 6) {
        std::cerr << "usage: instance_peer DIR DISPLAY BUILD_MS OUTFILE NAME...\n";
        return 2;
    }
    platform::WindowRegistry registry(argv[1], argv[2]);
    const std::vector<std::string> names(argv + 5, argv + argc);
    platform::InstanceClaim claim = platform::ClaimInstance(registry, "TPeer", "peer", names);
    if (claim.handedOver) return 10;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[3])));
    platform::WindowEndpoint endpoint(registry, "TPeer", "peer");
    std::string held;
    auto hold = [&](const std::vector<std::string>& more) {
        for (const std::string& name : more) held += name + '\0';
        platform::WriteFileAtomic(argv[4], held);
    };
    hold(names);
    for (int round = 0; round < 400; ++round) {
        pollfd p{endpoint.fd(), POLLIN, 0};
        poll(&p, 1, 50);
        for (auto& m : endpoint.receive()) {
            if (m.kind == platform::WindowMessageKind::Close) return 0;
            if (m.kind != platform::WindowMessageKind::DropFiles) continue;
            hold(platform::DragQueryFiles(m.block));
            platform::DragFinish(m.block);
        }
    }
    return 1;
}
