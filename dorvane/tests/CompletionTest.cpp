/*
 * Checks which entries CompletePath offers for a typed path and which folder it names for them.
 * The part up to the last slash gives the folder, the rest is the prefix a name must begin with.
 * The calls pass the tab's folder with a hand-made table of its entries, while that folder stays
 * empty on disk, so names expected there can come from the table alone; those under other/ come
 * from the tree SetUp builds.
 */
#include "Completion.h"

#include "AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace dorvane {
namespace {

namespace fs = std::filesystem;

class CompletionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two runs at the same time out of each other's tree, and the
        // remove_all below clears what a killed run with the same id left behind.
        root = fs::temp_directory_path() / ("dorvane_compl_" + std::to_string(getpid()));
        fs::remove_all(root);
        for (const char* d : {"tab", "other/Win dir", "other/win2", "other/*star"}) fs::create_directories(root / d);
        for (const char* f : {"other/Winfile.txt", "other/apple", "other/.WinHidden"})
            platform::WriteFileAtomic(root / f, "x");
    }
    void TearDown() override { fs::remove_all(root); }
    std::string at(const std::string& rel) const { return (root / rel).string(); }
    fs::path root;
};

TEST_F(CompletionTest, FoldersFirstThenFilesEachSorted) {
    // Wz stands before Wa and Wb, so the expected order Wa, Wb, Wz shows a sort and not the
    // table's own order.
    const std::vector<Entry> tab = {{"Wz", 0, "", false}, {"Wa", 0, "", true}, {"x", 0, "", false}, {"Wb", 0, "", false}};
    struct Row {
        const char* name;
        std::string text;
        std::string folder;
        std::vector<CompletionItem> items;
    };
    const Row rows[] = {
        {"the tab's own folder answers from its table", at("tab") + "/W", at("tab") + "/",
         {{"Wa", true}, {"Wb", false}, {"Wz", false}}},
        {"relative text is inside the tab's folder", "W", at("tab") + "/", {{"Wa", true}, {"Wb", false}, {"Wz", false}}},
        {"another folder is read", at("other") + "/Win", at("other") + "/",
         {{"Win dir", true}, {"Winfile.txt", false}}},
        {"case counts", at("other") + "/win", at("other") + "/", {{"win2", true}}},
        {"a star is a name", at("other") + "/*", at("other") + "/", {{"*star", true}}},
        {"a dot name", at("other") + "/.W", at("other") + "/", {{".WinHidden", false}}},
        {"unclean text", at("other") + "/../other//a", at("other") + "/", {{"apple", false}}},
        {"a folder that is not there", at("none") + "/a", at("none") + "/", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Completion c = CompletePath(row.text, at("tab") + "/", tab, true);
        EXPECT_EQ(c.folder, row.folder);
        EXPECT_EQ(c.items, row.items);
    }
}

// A name that is not UTF-8 completes from its bytes or from the text the list shows.
TEST_F(CompletionTest, NamesMatchAsBytesOrAsShown) {
    // The prefix d tests the folder rule: by bytes d.txt would come before dir\xE9, as '.' is 0x2E
    // and 'i' is 0x69, yet the folder is expected first.
    const std::vector<Entry> tab = {{"\x93\xfa\x96\x7b.txt", 0, "", false}, {"dir\xE9", 0, "", true}, {"d.txt", 0, "", false}};
    struct Row {
        const char* name;
        std::string text;
        std::vector<CompletionItem> items;
    };
    const Row rows[] = {
        {"a typed kanji completes a Shift_JIS name", "\xE6\x97\xA5", {{"\x93\xfa\x96\x7b.txt", false}}},
        {"the bytes themselves", "\x93\xfa", {{"\x93\xfa\x96\x7b.txt", false}}},
        {"typed \\x completes a byte that is no character", "dir\\x", {{"dir\xE9", true}}},
        {"a kept byte", "dir\xE9", {{"dir\xE9", true}}},
        {"plain text still matches by bytes", "d", {{"dir\xE9", true}, {"d.txt", false}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CompletePath(row.text, at("tab") + "/", tab, true).items, row.items);
    }
}

}  // namespace
}  // namespace dorvane
