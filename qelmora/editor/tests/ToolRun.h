#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

// Runs an outside converter (iconv, nkf) over bytes: the command gets the input as a
// file named last on its command line and its standard output is returned.
inline std::optional<std::string> RunFilter(const std::string& command, const std::string& input) {
    char name[] = "/tmp/qelmora-filter-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return std::nullopt;
    close(fd);
    std::ofstream(name, std::ios::binary) << input;
    std::string full = command + " " + name;
    FILE* pipe = popen(full.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    int status = pclose(pipe);
    std::filesystem::remove(name);
    if (status != 0) return std::nullopt;
    return out;
}
