#include "DiskImage.h"

#include "AtomicFile.h"
#include "DocumentSave.h"
#include "Process.h"

#include <unistd.h>

#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace brakel {

namespace {

// Stands for the image's working copy in a change's mtools arguments.
const std::string kImage = "\x01image";

// Runs a step's mtools program to the end: for the console tool and tests, never for
// a window.
std::string RunToEnd(DiskStep step) {
    auto r = platform::RunCaptured(step.argv(), fs::current_path());
    if (!r.started) throw std::runtime_error(step.cannotStart(r.error));
    return step.complete(r.exitCode, r.output);
}

// A work file beside target, left by nobody else (a run of ours that was killed may
// have left one).
fs::path WorkFileBeside(const fs::path& target, const std::string& name) {
    const fs::path work = target.parent_path() / name;
    std::error_code ec;
    fs::remove(work, ec);
    return work;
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
        std::string date = line.size() > 23 ? trimmed(line.substr(23)) : std::string();
        listing.files.push_back({ext.empty() ? stem : stem + "." + ext, number(sizeField), std::move(date)});
    }
    return listing;
}

std::string SpaceNote(const std::string& msxName, std::uintmax_t fileSize, std::uintmax_t freeBytes) {
    return msxName + " needs " + std::to_string(fileSize) + " bytes, the disk has " + std::to_string(freeBytes) +
           " bytes free";
}

bool SaysDiskFull(const std::string& message) { return message.find("Disk full") != std::string::npos; }

DiskStep DiskImage::BlankStep(const fs::path& path) {
    const fs::path work = WorkFileBeside(path, path.filename().string() + ".new-" + std::to_string(getpid()));
    return DiskStep({"mformat", "-C", "-f", "720", "-i", work.string(), "::"},
                    "cannot make the disk image " + path.string(), work, path);
}

DiskImage DiskImage::CreateBlank(const fs::path& path) {
    RunToEnd(BlankStep(path));
    return DiskImage(path);
}

DiskStep DiskImage::listStep() const {
    // An empty disk: mdir says "File not found" and ends with 1, but still names the free space.
    // -a: hidden and system files (MSX-DOS's own) are files of the disk too.
    return DiskStep({"mdir", "-a", "-i", m_image.string(), "::"}, "cannot read the disk image " + m_image.string(), {}, {},
                    [](int exitCode, const std::string& output) {
                        return exitCode == 0 || output.find("bytes free") != std::string::npos;
                    });
}

DiskListing DiskImage::listing() const { return ParseMdir(RunToEnd(listStep())); }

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

DiskStep DiskImage::changeStep(std::vector<std::string> argv, const std::string& what) const {
    auto bytes = platform::ReadFileBytes(m_image);
    if (!bytes) throw std::runtime_error("cannot read the disk image " + m_image.string());
    // The copy is renamed over the link's target, not over the link.
    const fs::path target = platform::FinalTarget(m_image);
    const fs::path work = WorkFileBeside(target, target.filename().string() + ".new-" + std::to_string(getpid()));
    platform::WriteFileAtomic(work, *bytes);
    for (auto& a : argv)
        if (a == kImage) a = work.string();
    return DiskStep(std::move(argv), "cannot " + what + " on " + m_image.string(), work, target);
}

DiskStep DiskImage::addStep(const fs::path& file) const {
    if (!fs::is_regular_file(file)) throw std::runtime_error("file not found: " + file.string());
    return changeStep({"mcopy", "-o", "-i", kImage, file.string(), "::" + ShortName(file)}, "put " + file.string());
}

void DiskImage::addFile(const fs::path& file) const {
    try {
        RunToEnd(addStep(file));
    } catch (const std::runtime_error& e) {
        if (!SaysDiskFull(e.what())) throw;
        std::error_code ec;
        const auto size = fs::file_size(file, ec);
        std::string note;
        try {
            note = "\n" + SpaceNote(ShortName(file), size, listing().freeBytes) + ".";
        } catch (const std::exception&) {
            // The image that could not take the file cannot be listed either: mtools' words stand alone.
        }
        throw std::runtime_error(e.what() + note);
    }
}

DiskStep DiskImage::removeStep(const std::string& shortName) const {
    return changeStep({"mdel", "-i", kImage, "::" + shortName}, "delete " + shortName);
}

void DiskImage::remove(const std::string& shortName) const { RunToEnd(removeStep(shortName)); }

DiskStep DiskImage::extractStep(const std::string& shortName, const fs::path& folder) const {
    const fs::path part = WorkFileBeside(folder / shortName, "." + shortName + ".part-" + std::to_string(getpid()));
    return DiskStep({"mcopy", "-n", "-i", m_image.string(), "::" + shortName, part.string()},
                    "cannot extract " + shortName + " from " + m_image.string(), part, folder / shortName);
}

fs::path DiskImage::extract(const std::string& shortName, const fs::path& folder) const {
    DiskStep step = extractStep(shortName, folder);
    const fs::path target = step.target();
    RunToEnd(std::move(step));
    return target;
}

}  // namespace brakel
