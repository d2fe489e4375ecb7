#include "TWildMatch.h"

#include <gtest/gtest.h>

namespace dorvane {
namespace {

struct Case {
    const char* name;
    const char* mask;
    bool fits;
};

TEST(TWildMatchTest, Table) {
    const Case cases[] = {
        {"readme.txt", "*.TXT", true},
        {"readme.txt", "*.doc", false},
        {"a", "a*b", true},                  // the name runs out at the star
        {"b", "*ab", false},                 // tail longer than the base part
        {"abc.txt", "a?c.t*", true},
        {"ac.txt", "a?c.*", false},
        {"data.bin", "*", true},
        {"data.bin", "*.*", true},
        {"data", "*.*", true},               // no extension still fits *.*
        {".bashrc", "*.*", false},           // empty base part fits nothing
        {".bashrc", "*", false},
        {"x.tar.gz", "*.gz", true},
        {"x.tar.gz", "*.tar", false},
        {"A.B.TXT", "*.TXT", true},          // split at the last dot
        {"ABC", "A*X*C", true},              // the middle of two stars is not checked
        {"README", "READ*", true},
        {"README.TXT", "READ*", false},      // a mask without dot wants no extension
        {"Main.BAS", "*.bas", true},         // case ignored on both sides
        {"main.bas", "MAIN.BAS", true},
        {"main.bas", "main.ba", false},
        {"main.bas", "main.bass", false},
        {"aXbYc.z", "a*b*c.z", true},
        {"abc", "*c", true},
        {"abc", "*d", false},
        {"ab", "???", false},
        {"abc", "???", true},
        {"日本.txt", "??.txt", true},         // "?" is one UTF-8 character
        {"日本.txt", "?.txt", false},
        {"日本語.txt", "日*.TXT", true},
        {"ÄBC.txt", "äbc.*", true},          // Latin-1 letters fold too
        {"файл.bas", "ФАЙЛ.bas", true},
        {"star*name.bas", "star?name.bas", true},
        {"q?.txt", "q*", false},             // extension part of the mask is empty
        {"", "*", false},
        {"name", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " ~ " + c.mask);
        EXPECT_EQ(TWildMatch::Match(c.name, c.mask), c.fits);
    }
}

}  // namespace
}  // namespace dorvane
