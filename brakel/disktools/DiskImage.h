// A FAT12 disk image (720 KB, as MSX disks are) changed through mtools, for the
// launcher's disk-tool stand-ins.
//
// Files go onto the image under their MSX name (ShortName: 8.3 in capitals, the only
// form MSX-DOS and Disk BASIC know; "autoexec.bas" -> "AUTOEXEC.BAS"). Every change is made on a copy of the
// image beside it and renamed over the original, so an emulator never reads a half
// written image and a failed mcopy leaves the old one. An image reached through a
// symbolic link is changed where the link points; the link stays a link.
//
// Each operation is also given as a DiskStep, for a window that runs mtools without
// waiting on it; the plain functions run their step to the end.
//
//   DiskImage disk("brakel.dsk");
//   if (!disk.contains(ShortName("game.bin"))) disk.addFile("/w/game.bin");
#pragma once

#include "DiskStep.h"
#include "EmulatorCommands.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace brakel {

struct DiskEntry {
    std::string name;  // 8.3, as on the disk
    std::uintmax_t size = 0;
    std::string date;  // as mdir prints it: "2026-12-17  11:13"
};

struct DiskListing {
    std::vector<DiskEntry> files;
    std::uintmax_t freeBytes = 0;
};

// What "mdir" prints for an image: the files with their sizes, and the free space.
DiskListing ParseMdir(const std::string& output);

// Why a file did not fit: its size and the disk's free space, as a clause for the
// message of a failed add ("GAME.BIN needs 20000 bytes, the disk has 9216 bytes free").
std::string SpaceNote(const std::string& msxName, std::uintmax_t fileSize, std::uintmax_t freeBytes);
// Whether mtools' message on a failed add says the disk is full.
bool SaysDiskFull(const std::string& message);

class DiskImage {
public:
    explicit DiskImage(std::filesystem::path image) : m_image(std::move(image)) {}

    // Makes a blank 720 KB FAT12 image at path, replacing a file there whole or not at
    // all; throws std::runtime_error.
    static DiskImage CreateBlank(const std::filesystem::path& path);

    // The files with their sizes and the free space; throws std::runtime_error when
    // mtools cannot read the image.
    DiskListing listing() const;
    // The 8.3 names on the image; throws as listing().
    std::vector<std::string> files() const;
    bool contains(const std::string& shortName) const;
    // Adds or replaces the file under its 8.3 name; throws std::runtime_error, whose
    // message for a full disk gives the file's size and the free space.
    void addFile(const std::filesystem::path& file) const;
    // Deletes a file from the image; throws std::runtime_error.
    void remove(const std::string& shortName) const;
    // Copies a file off the image into folder under its 8.3 name (replacing one there,
    // never leaving half a file); returns its path; throws std::runtime_error.
    std::filesystem::path extract(const std::string& shortName, const std::filesystem::path& folder) const;

    // The same operations as steps. listStep's output is what ParseMdir reads; the
    // steps that change the image work on a copy made here (throws std::runtime_error
    // when the image or the file cannot be read).
    static DiskStep BlankStep(const std::filesystem::path& path);
    DiskStep listStep() const;
    DiskStep addStep(const std::filesystem::path& file) const;
    DiskStep removeStep(const std::string& shortName) const;
    DiskStep extractStep(const std::string& shortName, const std::filesystem::path& folder) const;

    const std::filesystem::path& path() const { return m_image; }

private:
    DiskStep changeStep(std::vector<std::string> argv, const std::string& what) const;

    std::filesystem::path m_image;
};

}  // namespace brakel
