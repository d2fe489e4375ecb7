#include "FuncJump.h"

#include <gtest/gtest.h>

using namespace qelmora;

TEST(FuncJumpTest, PrefixesEndAtTheFirstEmptyField) {
    EXPECT_EQ(JumpPrefixes("sub|void|int|char|public|"),
              (std::vector<std::string>{"sub", "void", "int", "char", "public"}));
    EXPECT_EQ(JumpPrefixes("sub|void"), (std::vector<std::string>{"sub", "void"}));
    EXPECT_EQ(JumpPrefixes("sub||void"), (std::vector<std::string>{"sub"}));
    EXPECT_TRUE(JumpPrefixes("").empty());
    EXPECT_TRUE(JumpPrefixes("|sub").empty());
}

TEST(FuncJumpTest, ListsTheLinesThatBeginWithAPrefix) {
    const std::string text =
        "void main() {\r\n"          // 0
        "int x = 5;\r\n"             // 1
        " sub f\r\n"                 // 2: indented, not listed
        "sub draw{x}(y)\r\n"         // 3
        "Void big()\r\n"             // 4: case differs
        "subroutine\r\n"             // 5: prefix plus one character dropped
        "public\r\n"                 // 6: the prefix alone
        "char \x83\x7b(n)\r\n"       // 7: ボ, its trail byte "{" cuts nothing
        "sub last";                  // 8: no final line break
    struct Row {
        const char* name;
        const char* funcJump;
        std::vector<JumpItem> items;
    };
    const Row rows[] = {
        {"the default prefixes", "sub|void|int|char|public|",
         {{"main", 0}, {"x = 5;", 1}, {"draw", 3}, {"outine", 5}, {"", 6}, {"\x83\x7b", 7}, {"last", 8}}},
        {"no final bar lists the same prefixes", "sub|void",
         {{"main", 0}, {"draw", 3}, {"outine", 5}, {"last", 8}}},
        {"the first matching prefix wins", "subr|sub|", {{"draw", 3}, {"utine", 5}, {"last", 8}}},
        {"an empty setting lists nothing", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BuildJumpList(text, row.funcJump), row.items);
    }
}
