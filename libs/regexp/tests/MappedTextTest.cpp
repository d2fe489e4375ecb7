#include "BRegExp.h"
#include "MappedText.h"

#include <gtest/gtest.h>

#include <vector>

using bregexp::MappedText;
using bregexp::TBRegExp;

namespace {

// Substitutions in turn on a text kept decoded must give what they give on the bytes
// decoded afresh for each one, also where a joint makes two bytes one character.
TEST(MappedTextTest, KeptDecodedAgreesWithDecodingEachTime) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<const char*> commands;
    };
    const Row rows[] = {
        {"ASCII", "a==b; c!=d\r\n", {"s/==/=/g", "s/!=/<>/g", "s/;/:/g"}},
        {"double-byte text around the matches", "\x83\x7D" "a\x93\xFA" "a\x96\x7B", {"s/a/bb/g", "s/b/\x83\x41/g"}},
        // 0x83 before a blank stands alone; once the blank becomes "A" the two are one
        // katakana (0x8341), which the next rule must not see as an "A".
        {"a lone lead byte joined to a trail byte", "\x83 x", {"s/ /A/", "s/A/B/g"}},
        {"a lone lead byte at the end", "x\x83", {"s/x/y/", "s/\\x{F0083}/z/g"}},
        // 0x82F5 decodes to two code points; a match of the second takes the whole cell.
        {"a cell of two code points", "a\x82\xF5" "b", {"s/\\x{309A}/X/", "s/b/c/"}},
        {"empty matches", "\x83\x41" "b", {"s/Z*/-/g", "s/-/+/g"}},
        {"nothing matches", "abc", {"s/z/y/g"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TBRegExp re;
        std::string each = row.text;
        MappedText kept(row.text);
        for (const char* command : row.commands) {
            SCOPED_TRACE(command);
            const bool a = re.Subst(command, each);
            const bool b = re.Subst(command, kept);
            EXPECT_EQ(a, b);
            EXPECT_EQ(kept.sjis(), each);
            EXPECT_EQ(kept.utf8(), MappedText(each).utf8());
        }
    }
}

TEST(MappedTextTest, OffsetsMapBackToTheCharacterThatHoldsThem) {
    const MappedText text("a\x83\x41" "b");  // "a", katakana (3 UTF-8 bytes), "b"
    EXPECT_EQ(text.utf8().size(), 5u);
    EXPECT_EQ(text.sjisOffset(0), 0u);
    EXPECT_EQ(text.sjisOffset(1), 1u);
    EXPECT_EQ(text.sjisOffset(2), 1u);  // inside the katakana
    EXPECT_EQ(text.sjisOffset(4), 3u);
    EXPECT_EQ(text.sjisOffset(5), 4u);  // the end
    EXPECT_EQ(text.slice(1, 4), "\x83\x41");
}

}  // namespace
