/*
 * Checks PrintTextBytes row by row: a typed UTF-8 string goes in, and either its Shift_JIS bytes
 * or a problem text comes back. Each row therefore fills one of the two results and leaves the
 * other empty.
 */
#include "PrintText.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(PrintTextTest, TextsWithoutAShiftJisFormAreRefusedNamingTheCharacters) {
    struct Row {
        const char* name;
        const char* typed;
        std::string bytes;
        const char* problem;  // "" when printed
    } rows[] = {
        {"ASCII", "ABC", "ABC", ""},
        {"half-width kana", "\xEF\xBD\xB1", "\xB1", ""},
        {"kana with the combining semi-voiced mark is one cell", "\xE3\x81\x8B\xE3\x82\x9A", "\x82\xF5", ""},
        {"an emoji", "A\xF0\x9F\x98\x80",
         "", "The text was not printed: \"\xF0\x9F\x98\x80\" (U+1F600) cannot be shown on the MSX (no Shift_JIS form)."},
        {"every such character is named", "\xED\x95\x9C" "x\xF0\x9F\x98\x80",
         "", "The text was not printed: \"\xED\x95\x9C\" (U+D55C), \"\xF0\x9F\x98\x80\" (U+1F600) cannot be shown on "
             "the MSX (no Shift_JIS form)."},
        {"a combining mark alone", "A\xE3\x82\x9A",
         "", "The text was not printed: \"\xE3\x82\x9A\" (U+309A) cannot be shown on the MSX (no Shift_JIS form)."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PrintBytes p = PrintTextBytes(r.typed);
        // Both results are compared in each row, so a refused text must give no bytes at all: the
        // "A" before the emoji is not printed on its own.
        EXPECT_EQ(p.bytes, r.bytes);
        EXPECT_EQ(p.problem, r.problem);
    }
}

}  // namespace
}  // namespace tessary
