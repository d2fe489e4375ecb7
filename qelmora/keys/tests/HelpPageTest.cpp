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
        const char* expected = "";
    };
    const Row rows[] = {
        {"a page in the folder", "commands.html", true, "commands.html"},
        {"backslashes become slashes", "Reference\\Print.htm", true, "Reference/Print.htm"},
        {"the extension's case does not matter", "Index.HTML", true, "Index.HTML"},
        {"a missing page", "Reference\\Missing.htm", false},
        {"not a page", "Reference\\notes.txt", false},
        {"a folder", "Reference", false},
        {"an empty name", "", false},
        {"parent by backslashes", "..\\secret.html", false},
        {"parent by slashes", "../secret.html", false},
        {"parent in the middle", "Reference/../../secret.html", false},
        {"parent that comes back inside", "Reference/../commands.html", false},
        {"an absolute name", "/etc/passwd.html", false},
        {"an absolute name by backslash", "\\etc\\x.html", false},
        {"a link to a folder outside", "up/secret.html", false},
        {"a link to a page outside", "leak.html", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto page = ResolveHelpPage(help, row.page);
        ASSERT_EQ(page.has_value(), row.opens);
        if (row.opens) {
            EXPECT_EQ(*page, fs::canonical(help / row.expected));
        }
    }
}

TEST_F(HelpPageTest, AMissingHelpFolderOpensNothing) {
    EXPECT_FALSE(ResolveHelpPage(root / "nothing", "commands.html"));
}
