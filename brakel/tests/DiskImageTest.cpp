// The disk tools' image code against real mtools: what the window tool lists is what
// mformat and mcopy made.
#include "DiskImage.h"

#include "AtomicFile.h"
#include "Process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace brakel {
namespace {

TEST(DiskImageTest, ListsFilesWithSizesAndFreeSpace) {
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    const fs::path dir = fs::temp_directory_path() / ("brakel-diskimage-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path image = dir / "a.dsk";
    auto r = platform::RunCaptured({"mformat", "-C", "-f", "720", "-i", image.string(), "::"}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    DiskImage disk(image);
    DiskListing empty = disk.listing();
    EXPECT_TRUE(empty.files.empty());
    EXPECT_EQ(empty.freeBytes, 1426u * 512);  // 720 KB less boot sector, two FATs and the root
    platform::WriteFileAtomic(dir / "hello.bin", "hello");
    platform::WriteFileAtomic(dir / "big game.dat", std::string(20000, 'x'));
    disk.addFile(dir / "hello.bin");
    disk.addFile(dir / "big game.dat");
    const DiskListing listing = disk.listing();
    ASSERT_EQ(listing.files.size(), 2u);
    EXPECT_EQ(listing.files[0].name, "HELLO.BIN");
    EXPECT_EQ(listing.files[0].size, 5u);
    EXPECT_EQ(listing.files[1].name, "BIGGAME.DAT");
    EXPECT_EQ(listing.files[1].size, 20000u);
    EXPECT_EQ(listing.freeBytes, empty.freeBytes - 1024 - 20 * 1024);  // whole 1 KB clusters
    EXPECT_TRUE(disk.contains("BIGGAME.DAT"));

    fs::create_directories(dir / "out");
    EXPECT_EQ(disk.extract("BIGGAME.DAT", dir / "out"), dir / "out" / "BIGGAME.DAT");
    EXPECT_EQ(platform::ReadFileBytes(dir / "out" / "BIGGAME.DAT"), std::string(20000, 'x'));
    EXPECT_THROW(disk.extract("NOSUCH.BIN", dir / "out"), std::runtime_error);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 1);  // no part left
    disk.remove("HELLO.BIN");
    EXPECT_EQ(disk.files(), std::vector<std::string>{"BIGGAME.DAT"});
    EXPECT_EQ(disk.listing().freeBytes, empty.freeBytes - 20 * 1024);
    EXPECT_THROW(disk.remove("HELLO.BIN"), std::runtime_error);
    fs::remove_all(dir);
}

TEST(DiskImageTest, ANewBlankImageReplacesAFileWhole) {
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    const fs::path dir = fs::temp_directory_path() / ("brakel-blank-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path image = dir / "new.dsk";
    platform::WriteFileAtomic(image, "not an image");
    const DiskImage disk = DiskImage::CreateBlank(image);
    const DiskListing listing = disk.listing();
    EXPECT_TRUE(listing.files.empty());
    EXPECT_EQ(listing.freeBytes, 1426u * 512);
    EXPECT_EQ(fs::file_size(image), 720u * 1024);
    EXPECT_THROW(DiskImage::CreateBlank(dir / "no such folder" / "x.dsk"), std::runtime_error);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no work copy left
    fs::remove_all(dir);
}

// A window may cancel or drop a step at any point: the image changes only through a
// step that mtools finished well.
TEST(DiskImageTest, AStepChangesTheImageOnlyWhenMtoolsSucceeded) {
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    const fs::path dir = fs::temp_directory_path() / ("brakel-step-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path image = dir / "a.dsk";
    const DiskImage disk = DiskImage::CreateBlank(image);
    platform::WriteFileAtomic(dir / "game.bin", "game");
    const auto blank = platform::ReadFileBytes(image);
    const auto onlyTheImageAndTheFile = [&] {
        return std::distance(fs::directory_iterator(dir), fs::directory_iterator()) == 2;
    };
    {
        DiskStep dropped = disk.addStep(dir / "game.bin");
        EXPECT_FALSE(onlyTheImageAndTheFile());  // the work copy
    }
    EXPECT_TRUE(onlyTheImageAndTheFile());
    EXPECT_EQ(platform::ReadFileBytes(image), blank);

    DiskStep failing = disk.removeStep("NOSUCH.BIN");
    auto r = platform::RunCaptured(failing.argv(), dir);
    ASSERT_TRUE(r.started);
    EXPECT_NE(r.exitCode, 0);
    try {
        failing.complete(r.exitCode, r.output);
        ADD_FAILURE() << "a failed mdel was taken for success";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "cannot delete NOSUCH.BIN on " + image.string() + ":\n" + r.output);
    }
    EXPECT_TRUE(onlyTheImageAndTheFile());
    EXPECT_EQ(platform::ReadFileBytes(image), blank);

    DiskStep adding = disk.addStep(dir / "game.bin");
    r = platform::RunCaptured(adding.argv(), dir);
    adding.complete(r.exitCode, r.output);
    EXPECT_TRUE(onlyTheImageAndTheFile());
    EXPECT_EQ(disk.files(), std::vector<std::string>{"GAME.BIN"});
    fs::remove_all(dir);
}

}  // namespace
}  // namespace brakel
