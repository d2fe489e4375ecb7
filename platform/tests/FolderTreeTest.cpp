/*
 * Lists folders made in a temporary directory and compares the result with one line of text per
 * tree. Dump calls ListFolder again for a folder entry, using the path the entry carries, so
 * names, order, folder marks and paths are tested together.
 */
#include "FolderTree.h"
#include "TestDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// "name" for a file, "name[...]" for a folder with its entries, read as a menu reads
// them: one folder at a time.
std::string Dump(const std::filesystem::path& folder) {
    std::string out;
    for (const auto& e : platform::ListFolder(folder)) {
        if (!out.empty()) out += ' ';
        out += e.name;
        if (e.isFolder) out += "[" + Dump(e.path) + "]";
    }
    return out;
}

}  // namespace

TEST(FolderTreeTest, SortedByNameWithSubfoldersAndTheirPaths) {
    TestDir dir;
    for (const char* name : {"c.txt", "B.txt", "html/z.pl", "html/a.pl", "a.txt", "Html2/x", "html/deep/e"})
        dir.write(name, "x");
    // Case is ignored in the order and folders stand among the files: B.txt falls between a.txt
    // and c.txt, and deep between a.pl and z.pl.
    EXPECT_EQ(Dump(dir.path()), "a.txt B.txt c.txt html[a.pl deep[e] z.pl] Html2[x]");
    const auto html = platform::ListFolder(dir / "html");
    ASSERT_EQ(html.size(), 3u);
    EXPECT_TRUE(html[1].isFolder);
    EXPECT_EQ(html[1].path, dir / "html/deep");
    EXPECT_EQ(platform::ListFolder(html[1].path).at(0).path, dir / "html/deep/e");
}

TEST(FolderTreeTest, LinksToFoldersAreNeverEnteredSoALoopEnds) {
    TestDir dir;
    dir.write("top/sub/a.pl", "x");
    dir.write("elsewhere/b.pl", "x");
    fs::create_directory_symlink("..", dir / "top/sub/up");          // a loop
    fs::create_directory_symlink(dir / "elsewhere", dir / "top/far");
    fs::create_symlink(dir / "elsewhere/b.pl", dir / "top/linked.pl");  // a file: listed
    fs::create_symlink(dir / "missing", dir / "top/broken.pl");
    ASSERT_EQ(mkfifo((dir / "top/fifo").c_str(), 0600), 0);
    // Absent from the list are up and far (links to folders), broken.pl (no target) and the fifo;
    // had up been entered, Dump would come back to top again and again.
    EXPECT_EQ(Dump(dir / "top"), "linked.pl sub[a.pl]");
}

TEST(FolderTreeTest, MissingFolderOrFileGivesNothing) {
    TestDir dir;
    dir.write("file", "x");
    EXPECT_TRUE(platform::ListFolder(dir / "none").empty());
    EXPECT_TRUE(platform::ListFolder(dir / "file").empty());
}
