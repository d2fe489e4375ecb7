#include "HelpPage.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace qelmora;
namespace fs = std::filesystem;

namespace {

class HelpPageTest : public testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("qelmora-help-" + std::to_string(getpid()));
        fs::remove_all(root);
        help = root / "Help";
        fs::create_directories(help / "Reference");
        for (const fs::path& p : {help / "commands.html", help / "Index.HTML", help / "Reference" / "Print.htm",
                                  help / "Reference" / "notes.txt", root / "secret.html"})
            std::ofstream(p) << "x";
        fs::create_directory_symlink(root, help / "up");
        fs::create_symlink(root / "secret.html", help / "leak.html");
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root, help;
};

}  // namespace

TEST_F(HelpPageTest, OnlyPagesInsideTheHelpFolderOpen) {
    struct Row {
        const char* name;
        const char* page;
        bool opens;
        const char* expected = "";  // the page opened, or a word of why it is refused
    };
    const Row rows[] = {
        {"a page in the folder", "commands.html", true, "commands.html"},
        {"backslashes become slashes", "Reference\\Print.htm", true, "Reference/Print.htm"},
        {"the extension's case does not matter", "Index.HTML", true, "Index.HTML"},
        {"a missing page", "Reference\\Missing.htm", false, ""},
        {"not a page", "Reference\\notes.txt", false, ".htm and .html"},
        {"a folder", "Reference", false, ".htm and .html"},
        {"an empty name", "", false, "names no page"},
        {"parent by backslashes", "..\\secret.html", false, "\"..\""},
        {"parent by slashes", "../secret.html", false, "\"..\""},
        {"parent in the middle", "Reference/../../secret.html", false, "\"..\""},
        {"parent that comes back inside", "Reference/../commands.html", false, "\"..\""},
        {"an absolute name", "/etc/passwd.html", false, "absolute"},
        {"an absolute name by backslash", "\\etc\\x.html", false, "absolute"},
        {"a link to a folder outside", "up/secret.html", false, "leads out"},
        {"a link to a page outside", "leak.html", false, "leads out"},
        {"a folder named as a page", "Folder.htm", false, "a folder"},
    };
    fs::create_directory(help / "Folder.htm");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string why = "stale";
        const auto page = ResolveHelpPage(help, row.page, &why);
        ASSERT_EQ(page.has_value(), row.opens);
        if (row.opens) {
            EXPECT_EQ(*page, fs::canonical(help / row.expected));
            EXPECT_EQ(why, "");
        } else if (*row.expected == 0) {
            EXPECT_EQ(why, "");
        } else {
            EXPECT_NE(why.find(row.expected), std::string::npos) << why;
        }
    }
}

TEST_F(HelpPageTest, AMissingHelpFolderOpensNothing) {
    EXPECT_FALSE(ResolveHelpPage(root / "nothing", "commands.html"));
}
