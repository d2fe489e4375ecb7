#include "PasswordScrambler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

using namespace qelmora;

namespace {

bool AlnumOnly(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c); });
}

}  // namespace

// Every byte value at every start index: each reads back, and the stored form is
// digits and letters only (so it can never hold "|").
TEST(PasswordScrambler, EveryByteAtEveryStartIndexReadsBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += char(b);
    for (int k = 0; k < 128; ++k) {
        SCOPED_TRACE(k);
        const std::string stored = ScramblePassword(all, k);
        EXPECT_TRUE(AlnumOnly(stored));
        EXPECT_EQ(UnscramblePassword(stored, k), all);
        // One byte at a time exercises each start index with each value alone,
        // including the ones that must be escaped, the escape letter among them.
        for (int b = 0; b < 256; ++b) {
            const std::string one(1, char(b));
            ASSERT_EQ(UnscramblePassword(ScramblePassword(one, k), k), one);
        }
    }
}

TEST(PasswordScrambler, Cases) {
    struct Row {
        const char* name;
        std::string plain;
        int start;
    };
    const Row rows[] = {
        {"empty", "", 5},
        {"blank and bar", "pa ss|word", ServerStartIndex("backup")},
        {"longer than the key", std::string(300, 'x'), 127},
        {"database", "db secret", kDatabaseStartIndex},
        {"kanji bytes", "\x8a\xbf\x8e\x9a", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string stored = ScramblePassword(row.plain, row.start);
        EXPECT_EQ(UnscramblePassword(stored, row.start), row.plain);
        if (!row.plain.empty()) {
            EXPECT_NE(stored, row.plain);
        }
    }
    EXPECT_EQ(ScramblePassword("", 3), "");
    // The start index matters: a different one reads something else.
    EXPECT_NE(UnscramblePassword(ScramblePassword("secret", 's'), 't'), "secret");
    EXPECT_EQ(ServerStartIndex("\xe3\x81\x82"), 0xE3 & 127);
}

// A stored value that ScramblePassword cannot have made is refused, not read as garbage.
TEST(PasswordScrambler, MalformedStoredValuesAreRefused) {
    const int k = kDatabaseStartIndex;
    struct Row {
        const char* name;
        std::string stored;
    };
    const Row rows[] = {
        {"plain text with a blank", "my secret"},
        {"a sign", "abc-def"},
        {"escape at the end", ScramblePassword("ab", k) + "q"},
        {"escape with one letter", ScramblePassword("ab", k) + "qK"},
        {"escape with letters outside their runs", "qzz"},
        {"escaped form of a digit, which stands for itself", "qNa"},
        {"reads back to no UTF-8", ScramblePassword("\x8a\xbf", k)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadScrambledPassword(row.stored, k), std::nullopt);
    }
    for (const std::string plain : {"", "db secret", "p|a ss\xe3\x81\x82"})
        EXPECT_EQ(ReadScrambledPassword(ScramblePassword(plain, k), k), plain) << plain;
}
