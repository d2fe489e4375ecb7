/*
 * Runs SearchFolder over a small real folder tree to check that masks match at any depth, that a
 * link back to the top does not trap the walk, and that the stop flag ends it.
 */
#include "FolderSearch.h"

#include "AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace dorvane {
namespace {

namespace fs = std::filesystem;

TEST(FolderSearchTest, FindsBelowTheFolderAndSurvivesLinkLoops) {
    const fs::path dir = fs::temp_directory_path() / ("dorvane_search_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "a" / "deep");
    platform::WriteFileAtomic(dir / "top.bas", "10 PRINT");
    platform::WriteFileAtomic(dir / "a" / "deep" / "GAME.BAS", "x");
    platform::WriteFileAtomic(dir / "a" / "note.txt", "x");
    platform::WriteFileAtomic(dir / "a" / "boot.asm", "x");
    fs::create_symlink(dir, dir / "a" / "loop");  // back to the top
    std::atomic<bool> stop = false;
    std::vector<std::string> found;
    // The empty part between the two semicolons must not break the list, and *.bas also finds
    // GAME.BAS, as case is ignored.
    SearchFolder(dir.string(), SplitMasks("*.bas;;*.asm"),
                 [&](const SearchHit& h) { found.push_back(fs::relative(fs::path(h.folder) / h.name, dir).string()); },
                 stop);
    // Directory order is not defined, so the hits are sorted before comparing.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"a/boot.asm", "a/deep/GAME.BAS", "top.bas"}));

    // Stop is honoured between entries.
    size_t seen = 0;
    SearchFolder(dir.string(), {"*"}, [&](const SearchHit&) { stop = ++seen == 2; }, stop);
    EXPECT_EQ(seen, 2u);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace dorvane
