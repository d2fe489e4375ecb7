#include "DiskImage.h"

#include "AtomicFile.h"
#include "Process.h"

#include <unistd.h>

#include <sstream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace brakel {

namespace {

platform::CapturedResult Mtools(const std::vector<std::string>& argv) {
    auto r = platform::RunCaptured(argv, fs::current_path());
    if (!r.started) throw std::runtime_error(r.error.empty() ? "cannot run " + argv[0] : r.error);
    return r;
}

}  // namespace

std::vector<std::string> DiskImage::files() const {
    auto r = Mtools({"mdir", "-b", "-i", m_image.string(), "::"});
    if (r.exitCode != 0) throw std::runtime_error("cannot read the disk image " + m_image.string() + ":\n" + r.output);
    std::vector<std::string> names;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        // mdir -b prints "::/NAME.EXT" per file.
        if (line.rfind("::/", 0) == 0) names.push_back(line.substr(3));
    }
    return names;
}

bool DiskImage::contains(const std::string& shortName) const {
    for (const auto& n : files())
        if (n == shortName) return true;
    return false;
}

void DiskImage::addFile(const fs::path& file) const {
    if (!fs::is_regular_file(file)) throw std::runtime_error("file not found: " + file.string());
    auto bytes = platform::ReadFileBytes(m_image);
    if (!bytes) throw std::runtime_error("cannot read the disk image " + m_image.string());
    const fs::path work = m_image.string() + ".new-" + std::to_string(getpid());
    platform::WriteFileAtomic(work, *bytes);
    auto r = Mtools({"mcopy", "-o", "-i", work.string(), file.string(), "::" + ShortName(file)});
    std::error_code ec;
    if (r.exitCode != 0) {
        fs::remove(work, ec);
        throw std::runtime_error("cannot put " + file.string() + " on " + m_image.string() + ":\n" + r.output);
    }
    fs::rename(work, m_image, ec);
    if (ec) {
        fs::remove(work, ec);
        throw std::runtime_error("cannot replace " + m_image.string() + ": " + ec.message());
    }
}

}  // namespace brakel
