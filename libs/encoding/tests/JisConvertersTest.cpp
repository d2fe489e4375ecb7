/*
 * Checks the conversions between Shift_JIS and JIS, where escape sequences switch the character
 * set and the bytes after them depend on the set in force. The writing tests fix which escape is
 * chosen, that a run shares one escape and that the text returns to ASCII at the end. The reading
 * test also covers older sets, shift codes and sequences that are cut or unknown. Rows compare
 * exact bytes and the replacement flag.
 */
#include "JisConverters.h"

#include "ConvertHelpers.h"

#include <gtest/gtest.h>

using namespace encoding;
using namespace encoding::test;

namespace {

// A std::string, so that + can join it to the literals around it.
const std::string kEsc = "\x1B";

}  // namespace

TEST(JisConvertersTest, SjisToJis)
{
    // 82 A0 is written as 24 22, the characters $ and ". Half-width B6 DE folds into the single
    // full-width character 25 2C and sets the flag, because the two original bytes cannot be
    // recovered. With a lead byte before a line feed, the return to ASCII comes before the
    // question mark; otherwise "?\n" would be read as half of a kanji pair.
    struct Row {
        const char* name;
        std::string sjis;
        std::string jis;
        bool replaced;
    } rows[] = {
        {"hiragana then ascii", bytes({0x82, 0xA0, 0x41}), kEsc + "$B$\"" + kEsc + "(BA", false},
        {"ends in a kanji", "A" + bytes({0x88, 0x9F}), "A" + kEsc + "$B0!" + kEsc + "(B", false},
        {"one designation for a run", bytes({0x82, 0xA0, 0x82, 0xA2}),
            kEsc + "$B$\"$$" + kEsc + "(B", false},
        {"plane-1 addition", bytes({0x87, 0x40}), kEsc + "$(O-!" + kEsc + "(B", false},
        {"plane 2", bytes({0xF0, 0x40}), kEsc + "$(P!!" + kEsc + "(B", false},
        {"half-width folded", bytes({0xB6, 0xDE}), kEsc + "$B%," + kEsc + "(B", true},
        {"stray byte copied", bytes({0x80, 0x41}), bytes({0x80, 0x41}), false},
        {"lead at the end", bytes({0x41, 0x82}), "A?", true},
        {"lead before a line feed", bytes({0x82, 0xA0, 0x82, 0x0A}),
            kEsc + "$B$\"" + kEsc + "(B?\n", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bool replaced = !row.replaced;
        EXPECT_EQ(toBytes(SjisToJis, row.sjis, &replaced), row.jis);
        EXPECT_EQ(replaced, row.replaced);
    }
}

// SjisToJisKana writes each half-width byte less 0x80 under ESC ( I, so B6 DE becomes 36 5E, the
// characters 6 and ^. Nothing is folded, so the flag must stay false and reading the result back
// must give the input.
TEST(JisConvertersTest, SjisToJisKanaKeepsHalfwidthKatakana)
{
    struct Row {
        const char* name;
        std::string sjis;
        std::string jis;
    } rows[] = {
        {"voiced mark stays its own byte", bytes({0xB6, 0xDE}), kEsc + "(I6^" + kEsc + "(B"},
        {"kana, kanji, ascii", bytes({0xB1, 0x88, 0x9F, 0x41}),
            kEsc + "(I1" + kEsc + "$B0!" + kEsc + "(BA"},
        {"ascii in between", bytes({0xB1, 0x20, 0xB2}),
            kEsc + "(I1" + kEsc + "(B " + kEsc + "(I2" + kEsc + "(B"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts true, so the converter has to clear it.
        bool replaced = true;
        const std::string jis = toBytes(SjisToJisKana, row.sjis, &replaced);
        EXPECT_EQ(jis, row.jis);
        EXPECT_FALSE(replaced);
        EXPECT_EQ(toBytes(JisToSjis, jis), row.sjis);
    }
}

TEST(JisConvertersTest, ModeZeroWritesEverythingAsJisX0213)
{
    // Fits the mode argument of SjisToJisMode into the four-parameter shape toBytes calls. Under
    // mode 0 even the plain hiragana 82 A0 goes under ESC $ ( O, where SjisToJis uses ESC $ B.
    auto mode0 = [](char* out, const char* in, std::ptrdiff_t size, bool* replaced) {
        return SjisToJisMode(out, in, size, 0, replaced);
    };
    EXPECT_EQ(toBytes(mode0, bytes({0x82, 0xA0})), kEsc + "$(O$\"" + kEsc + "(B");
}

TEST(JisConvertersTest, JisToSjis)
{
    // Many rows end without a return to ASCII, which the reader must accept. Katakana is the byte
    // plus 0x80: 31 gives B1, but 60 would give E0, past the last half-width byte DF, and is
    // replaced. A line feed inside kanji mode is copied and leaves the mode on. Literals such as
    // "\x0E" "1" are split because a hex escape takes every hex digit that follows; joined, they
    // would read as \x0E1.
    struct Row {
        const char* name;
        std::string jis;
        std::string sjis;
        bool replaced;
    } rows[] = {
        {"kanji", kEsc + "$B0!" + kEsc + "(B", bytes({0x88, 0x9F}), false},
        {"old designation", kEsc + "$@$\"", bytes({0x82, 0xA0}), false},
        {"plane 1 of 2004", kEsc + "$(Q.!", bytes({0x87, 0x9F}), false},
        {"plane 2", kEsc + "$(P!!", bytes({0xF0, 0x40}), false},
        {"JIS X 0212", kEsc + "$(D0!", bytes({0xF0, 0x41}), false},
        {"JIS X 0212 letter e acute", kEsc + "$(D+1", bytes({0x85, 0x7E}), false},
        {"JIS X 0212 without place", kEsc + "$(D\"!", "?", true},
        {"katakana by escape", kEsc + "(I1", bytes({0xB1}), false},
        {"katakana by shift out", kEsc + "(J\x0E" "1\x0F" "1", bytes({0xB1, 0x31}), false},
        {"shift out without Roman copied", "\x0E" "A", "\x0E" "A", false},
        {"katakana beyond 0x5F", kEsc + "(I`", "?", true},
        {"line feed inside kanji mode", kEsc + "$B$\"\n$\"", bytes({0x82, 0xA0, 0x0A, 0x82, 0xA0}),
            false},
        {"unknown escape replaced: a raw ESC written back could start a designation", kEsc + "x", "?x", true},
        {"escape cut at the end", "A" + kEsc + "$(", "A?", true},
        {"lone escape at the end", "A" + kEsc, "A?", true},
        {"pair cut at the end", kEsc + "$B$", "?", true},
        {"pair broken by a line feed", kEsc + "$B$\n", "?\n", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The opposite of the expected value, so the reader has to write the flag in every row.
        bool replaced = !row.replaced;
        EXPECT_EQ(toBytes(JisToSjis, row.jis, &replaced), row.sjis);
        EXPECT_EQ(replaced, row.replaced);
    }
}
