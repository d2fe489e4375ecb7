/*
 * Checks how the bytes of one output line become UTF-8 text, and where a line that is still open
 * may be cut. Both tests run over tables: the first compares the result of DecodeOutputLine with a
 * literal, the second cuts a long line of one repeated character at many places. The second judges
 * CutLine through DecodeOutputLine, so a change in decoding can fail both.
 */
#include "OutputReading.h"

#include <gtest/gtest.h>

using namespace output;

TEST(DecodeOutputLine, ReadsEachLineAsItCame) {
    struct Row {
        const char* name;
        // Rows holding a NUL give the length as well, since a string made from a bare literal
        // would end at the first NUL.
        std::string bytes;
        OutputReading reading;
        std::string shown;
    } rows[] = {
        {"NUL does not cut the rest", std::string("ab\0cd\0", 6), {"SJIS", false}, "ab cd "},
        {"UTF-8 from a Linux tool", "エラー: x", {"SJIS", false}, "エラー: x"},
        {"UTF-8 without a Shift_JIS form stays", "髙橋 😀", {"SJIS", false}, "髙橋 😀"},
        {"Shift_JIS", "\x83\x47\x83\x89\x81\x5b", {"SJIS", false}, "エラー"},
        {"a stray byte is kept as its private-use character", "a\x80", {"SJIS", false}, "a\U000F0080"},
        {"EUC with kanji ticked", "\xa4\xa2\xa4\xa4", {"EUC", true}, "あい"},
        {"JIS with kanji ticked", "\x1b$B$\"\x1b(B", {"JIS", true}, "あ"},
        {"UTF-8 also with kanji on an UTF8 tab", "あ", {"UTF8", true}, "あ"},
        {"EUC unticked is Shift_JIS", "\xa4\xa2", {"EUC", false}, "､｢"},
        {"NUL inside EUC keeps the rest", std::string("\xa4\xa2\0\xa4\xa4", 5), {"EUC", true}, "あ い"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DecodeOutputLine(row.bytes, row.reading), row.shown);
    }
}

// A cut into a line that has not ended: what is kept from the cut on reads as the
// same characters, whatever bytes stand near it.
TEST(CutLine, SplitsNoCharacter) {
    struct Row {
        const char* name;
        std::string unit;  // one character, repeated
        OutputReading reading;
        std::string prefix;  // in front of the repeats
    } rows[] = {
        // 亜 is 88 9F: both bytes may lead a Shift_JIS character.
        {"Shift_JIS, every byte a possible lead", "\x88\x9f", {"SJIS", false}, ""},
        {"Shift_JIS after one ASCII letter", "\x88\x9f", {"SJIS", false}, "a"},
        {"UTF-8", "あ", {"SJIS", false}, ""},
        {"UTF-8 of four bytes", "😀", {"SJIS", false}, "ab"},
        {"EUC-JP", "\xb0\xa1", {"EUC", true}, "x"},
        {"EUC-JP of three bytes", "\x8f\xb0\xa1", {"EUC", true}, ""},
        {"ISO-2022-JP keeps its escape", "0!", {"JIS", true}, "\x1b$B"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string line = row.prefix;
        for (int i = 0; i < 50; ++i) line += row.unit;
        const std::string whole = DecodeOutputLine(line, row.reading);
        for (size_t from = row.prefix.size() + 1; from < line.size(); ++from) {
            SCOPED_TRACE(from);
            const LineCut cut = CutLine(line, from, row.reading);
            // Checked first because the next line subtracts: with cut.at below from, the unsigned
            // difference would wrap. For "あ" cut at 1, this check, the next one and the remainder
            // check below leave 3 as the one right answer.
            ASSERT_GE(cut.at, from);
            ASSERT_LT(cut.at - from, row.unit.size());
            // The prefix stands in for state set before the cut: without the escape, the bytes
            // "0!" of the JIS row would read as ASCII.
            const std::string kept = DecodeOutputLine(cut.prefix + line.substr(cut.at), row.reading);
            EXPECT_TRUE(whole.ends_with(kept)) << kept;
            EXPECT_EQ((line.size() - cut.at) % row.unit.size(), 0u);
        }
    }
}
