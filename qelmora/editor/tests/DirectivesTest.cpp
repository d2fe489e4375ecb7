/*
 * ReadDirective is checked for where a key is found in a text and where its value ends,
 * UsesMusicLibrary for the library names it recognizes. Both work on plain text, with no parsing
 * of the language around it.
 */
#include "Directives.h"

#include <gtest/gtest.h>

using namespace qelmora;

// The key may start in the middle of a word, as in "mycmdarg=a;". In the row with 0x83 the first
// "c" belongs to a double-byte character, so the search goes on to the second line and gives "2".
TEST(ReadDirective, FindsTheFirstMatchingLineAndCutsAtTheSemicolon) {
    struct Row {
        const char* name;
        std::string text;
        const char* key;
        bool found;
        std::string value;
    } rows[] = {
        {"ended by ;", "// cmdarg=-v;rest\r\n", "cmdarg=", true, "-v"},
        {"to the line end", "x\r\n// cmdarg=-v -w\r\nnext", "cmdarg=", true, "-v -w"},
        {"empty value", "cmdarg=;", "cmdarg=", true, ""},
        {"first line wins", "// mycmdarg=a;\ncmdarg=b;", "cmdarg=", true, "a"},
        {"key's first occurrence in the line", "cmdarg=x cmdarg=y;", "cmdarg=", true, "x cmdarg=y"},
        {"LF and CR line ends", "a\rmaing=main.g\nz", "maing=", true, "main.g"},
        {"last line without break", "a\r\nmaing=m.g", "maing=", true, "m.g"},
        {"case counts", "CMDARG=-v;", "cmdarg=", false, ""},
        {"missing", "nothing here", "cmdarg=", false, ""},
        // 0x83 0x63 is one double-byte character whose trail byte is "c".
        {"never inside a double-byte character", "\x83" "cmdarg=1;\r\ncmdarg=2;", "cmdarg=", true, "2"},
        {"Shift_JIS value", "cmdarg=\x82\xa0\x82\xa2;", "cmdarg=", true, "\x82\xa0\x82\xa2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The preset text shows that a failed search leaves the caller's value alone, whereas
        // "cmdarg=;" is found and empties it.
        std::string value = "untouched";
        EXPECT_EQ(ReadDirective(row.text, row.key, value), row.found);
        EXPECT_EQ(value, row.found ? row.value : "untouched");
    }
}

// Case counts and the "++" is part of the name; text around the name does not matter.
TEST(UsesMusicLibrary, NamesTheSoundLibraries) {
    EXPECT_TRUE(UsesMusicLibrary("include \"music.ccz80++\""));
    EXPECT_TRUE(UsesMusicLibrary("gtext.ccz80++"));
    EXPECT_TRUE(UsesMusicLibrary("x sound.ccz80++ y"));
    EXPECT_FALSE(UsesMusicLibrary("MUSIC.ccz80++"));
    EXPECT_FALSE(UsesMusicLibrary("music.ccz80"));
}
