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

// Stands for the image's working copy in a change's mtools arguments.
const std::string kImage = "\x01image";

platform::CapturedResult Mtools(const std::vector<std::string>& argv) {
    auto r = platform::RunCaptured(argv, fs::current_path());
    if (!r.started) throw std::runtime_error(r.error.empty() ? "cannot run " + argv[0] : r.error);
    return r;
}

}  // namespace

DiskListing ParseMdir(const std::string& output) {
    // "HELLO    BIN         5 2026-12-17  11:13" per file (name, extension, size from
    // column 13, digits grouped by blanks), then "729 088 bytes free".
    auto number = [](const std::string& text) {
        std::uintmax_t n = 0;
        for (char c : text)
            if (c >= '0' && c <= '9') n = n * 10 + std::uintmax_t(c - '0');
        return n;
    };
    auto trimmed = [](std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    };
    DiskListing listing;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (const size_t p = line.find("bytes free"); p != std::string::npos) {
            listing.freeBytes = number(line.substr(0, p));
            continue;
        }
        if (line.size() < 23 || line[0] == ' ' || line[8] != ' ' || line.find("<DIR>") != std::string::npos) continue;
        const std::string sizeField = line.substr(12, 10);
        if (sizeField.find_first_not_of(" 0123456789") != std::string::npos) continue;
        const std::string stem = trimmed(line.substr(0, 8)), ext = trimmed(line.substr(9, 3));
        listing.files.push_back({ext.empty() ? stem : stem + "." + ext, number(sizeField)});
    }
    return listing;
}

DiskImage DiskImage::CreateBlank(const fs::path& path) {
    const fs::path work = path.string() + ".new-" + std::to_string(getpid());
    std::error_code ec;
    fs::remove(work, ec);
    auto r = Mtools({"mformat", "-C", "-f", "720", "-i", work.string(), "::"});
    if (r.exitCode == 0) fs::rename(work, path, ec);
    if (r.exitCode != 0 || ec) {
        fs::remove(work, ec);
        throw std::runtime_error("cannot make the disk image " + path.string() + ":\n" +
                                 (r.exitCode != 0 ? r.output : ec.message()));
    }
    return DiskImage(path);
}

DiskListing DiskImage::listing() const {
    auto r = Mtools({"mdir", "-i", m_image.string(), "::"});
    // An empty disk: mdir says "File not found" and ends with 1, but still names the free space.
    if (r.exitCode != 0 && r.output.find("bytes free") == std::string::npos)
        throw std::runtime_error("cannot read the disk image " + m_image.string() + ":\n" + r.output);
    return ParseMdir(r.output);
}

std::vector<std::string> DiskImage::files() const {
    std::vector<std::string> names;
    for (const auto& f : listing().files) names.push_back(f.name);
    return names;
}

bool DiskImage::contains(const std::string& shortName) const {
    for (const auto& n : files())
        if (n == shortName) return true;
    return false;
}

void DiskImage::change(std::vector<std::string> argv, const std::string& what) const {
    auto bytes = platform::ReadFileBytes(m_image);
    if (!bytes) throw std::runtime_error("cannot read the disk image " + m_image.string());
    const fs::path work = m_image.string() + ".new-" + std::to_string(getpid());
    platform::WriteFileAtomic(work, *bytes);
    for (auto& a : argv)
        if (a == kImage) a = work.string();
    auto r = Mtools(argv);
    std::error_code ec;
    if (r.exitCode != 0) {
        fs::remove(work, ec);
        throw std::runtime_error("cannot " + what + " on " + m_image.string() + ":\n" + r.output);
    }
    fs::rename(work, m_image, ec);
    if (ec) {
        fs::remove(work, ec);
        throw std::runtime_error("cannot replace " + m_image.string() + ": " + ec.message());
    }
}

void DiskImage::addFile(const fs::path& file) const {
    if (!fs::is_regular_file(file)) throw std::runtime_error("file not found: " + file.string());
    change({"mcopy", "-o", "-i", kImage, file.string(), "::" + ShortName(file)}, "put " + file.string());
}

void DiskImage::remove(const std::string& shortName) const {
    change({"mdel", "-i", kImage, "::" + shortName}, "delete " + shortName);
}

fs::path DiskImage::extract(const std::string& shortName, const fs::path& folder) const {
    const fs::path target = folder / shortName;
    const fs::path part = folder / ("." + shortName + ".part-" + std::to_string(getpid()));
    std::error_code ec;
    fs::remove(part, ec);
    auto r = Mtools({"mcopy", "-n", "-i", m_image.string(), "::" + shortName, part.string()});
    if (r.exitCode != 0) {
        fs::remove(part, ec);
        throw std::runtime_error("cannot extract " + shortName + " from " + m_image.string() + ":\n" + r.output);
    }
    fs::rename(part, target, ec);
    if (ec) {
        fs::remove(part, ec);
        throw std::runtime_error("cannot write " + target.string() + ": " + ec.message());
    }
    return target;
}

}  // namespace brakel
