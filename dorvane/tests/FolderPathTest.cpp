/*
 * Checks the path helpers on plain text; the tests create none of the folders they name. "Drives"
 * is a location outside the file system, so it is kept as it is and has no parent of its own.
 */
#include "FolderPath.h"

#include <gtest/gtest.h>

namespace dorvane {
namespace {

TEST(FolderPathTest, CleanFolderPathIsAbsoluteAndClean) {
    // Relative text needs an absolute base: "../up" on /data/inner gives /data/up, while an empty
    // base or Drives refuses it. Going above the root stays at the root.
    struct Row {
        const char* text;
        const char* base;
        const char* expected;  // nullptr: refused
    } rows[] = {
        {"/home/me/", "", "/home/me"},
        {"/home//me/./proj/../x", "", "/home/me/x"},
        {"sub", "/data", "/data/sub"},
        {"../up", "/data/inner", "/data/up"},
        {"/", "", "/"},
        {"//", "", "/"},
        {"/..", "", "/"},
        {"Drives", "", "Drives"},
        {"sub", "", nullptr},
        {"sub", "Drives", nullptr},
        {"", "/data", nullptr},
        {"a*b?", "/data", "/data/a*b?"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        auto got = CleanFolderPath(r.text, r.base);
        if (!r.expected) {
            EXPECT_FALSE(got);
        } else {
            ASSERT_TRUE(got);
            EXPECT_EQ(*got, r.expected);
        }
    }
}

TEST(FolderPathTest, ComponentsAndParents) {
    EXPECT_EQ(WithSlash("/a/b"), "/a/b/");
    EXPECT_EQ(WithSlash("/"), "/");
    // Drive entries are named by their full path, so the prefix put before them has to be empty.
    EXPECT_EQ(WithSlash("Drives"), "");
    EXPECT_EQ(ParentFolder("/a/b"), "/a");
    EXPECT_EQ(ParentFolder("/a"), "/");
    EXPECT_EQ(ParentFolder("/"), "/");
    EXPECT_EQ(ParentFolder("Drives"), "Drives");
    EXPECT_EQ(LastComponent("/work/proj"), "proj");
    EXPECT_EQ(LastComponent("/"), "/");
    EXPECT_EQ(LastComponent("Drives"), "Drives");
    EXPECT_EQ(ExtensionLower("Pack.TAR.GZ"), "gz");
    EXPECT_EQ(ExtensionLower(".bashrc"), "");
    EXPECT_EQ(ExtensionLower("Makefile"), "");
    EXPECT_EQ(NameBeforeFirstDot("pack.tar.gz"), "pack");
    EXPECT_EQ(NameBeforeFirstDot(".hidden"), ".hidden");
}

}  // namespace
}  // namespace dorvane
