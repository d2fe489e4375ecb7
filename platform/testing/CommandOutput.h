#pragma once

#include <cstdio>
#include <memory>
#include <string>

// The standard output of a shell command line, for tests that let an outside tool
// (identify, file, pngcheck) judge what was written. Test code only: the programs
// never start anything through a shell.
inline std::string CommandOutput(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buf[256];
    while (p && fgets(buf, sizeof buf, p.get())) out += buf;
    return out;
}
