// The Shift_JIS <-> Unicode tables against glibc iconv: every double-byte cell
// from SHIFT_JISX0213 to UCS-4 (data/unicode_oracle.txt), and the JIS X 0212
// letter rows from EUC-JP (data/jis0212_oracle.txt), both made once by
// make_unicode_oracle.py.
#include "CharCodes.h"
#include "EucConverters.h"
#include "UnicodeConverters.h"

#include "ConvertHelpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace encoding;
using namespace encoding::test;

namespace {

struct OracleLine {
    std::string input;
    std::u32string codePoints;  // empty where iconv refused the input
};

std::vector<OracleLine> readOracle(const char* name)
{
    std::ifstream file(std::string(ENCODING_TEST_DATA "/") + name);
    std::vector<OracleLine> lines;
    std::string hex, points;
    while (file >> hex >> points) {
        OracleLine line;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            line.input += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        for (std::size_t start = 0; points != "-" && start < points.size();) {
            const std::size_t plus = std::min(points.find('+', start), points.size());
            line.codePoints += static_cast<char32_t>(std::stoul(points.substr(start, plus - start), nullptr, 16));
            start = plus + 1;
        }
        lines.push_back(line);
    }
    return lines;
}

std::u32string codePointsOf(const std::u16string& units)
{
    std::u32string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size()) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        out += cp;
    }
    return out;
}

unsigned codeOf(const std::string& cell)
{
    return static_cast<unsigned char>(cell[0]) * 256u + static_cast<unsigned char>(cell[1]);
}

std::string sjisBytes(unsigned code)
{
    char out[2];
    return std::string(out, static_cast<std::size_t>(PutSjisChar(out, code)));
}

// Where the tables follow another source than glibc on purpose: cell -> our code point.
const std::map<unsigned, char32_t> kIntended = {
    // Code page 932 values of JIS X 0208 symbols (glibc: U+2014, U+301C, U+2016,
    // U+2212, U+00A2, U+00A3, U+00AC).
    {0x815C, 0x2015}, {0x8160, 0xFF5E}, {0x8161, 0x2225}, {0x817C, 0xFF0D},
    {0x8191, 0xFFE0}, {0x8192, 0xFFE1}, {0x81CA, 0xFFE2},
    // JIS X 0213 tilde and white parentheses as the 2004 correspondence has
    // them (glibc: the full-width forms U+FF5E, U+FF5F, U+FF60).
    {0x81B0, 0x007E}, {0x81D4, 0x2985}, {0x81D5, 0x2986},
    // The ten characters added in 2004 stay unassigned (U+3013).
    {0x879F, 0x3013}, {0x889E, 0x3013}, {0x9873, 0x3013}, {0x989E, 0x3013}, {0xEAA5, 0x3013},
    {0xEFF8, 0x3013}, {0xEFF9, 0x3013}, {0xEFFA, 0x3013}, {0xEFFB, 0x3013}, {0xEFFC, 0x3013},
};

// Cells whose code point belongs to another cell, which it maps back to.
const std::map<unsigned, unsigned> kDuplicates = {{0x81AF, 0x817C}, {0x81B0, 0x7E}, {0x81D2, 0x8161}};

}  // namespace

TEST(UnicodeOracleTest, EveryCellAgreesWithGlibcBothWays)
{
    const std::vector<OracleLine> oracle = readOracle("unicode_oracle.txt");
    ASSERT_EQ(oracle.size(), 11280u);
    int refused = 0, wide = 0, pairs = 0, intended = 0;
    for (const OracleLine& line : oracle) {
        const unsigned code = codeOf(line.input);
        SCOPED_TRACE(testing::Message() << std::hex << code);
        const std::u32string ours = codePointsOf(convertAll<char16_t>(SjisToUtf16, line.input.c_str()));
        std::u32string expected = line.codePoints;
        if (expected.empty()) {
            ++refused;
            expected.assign(1, U'\u3013');  // not a literal: GCC 12 warns of an overlap on that form
        }
        if (const auto it = kIntended.find(code); it != kIntended.end()) {
            EXPECT_NE(line.codePoints, std::u32string(1, it->second));
            expected = std::u32string(1, it->second);
            ++intended;
        }
        EXPECT_EQ(ours, expected);
        if (expected == U"\u3013")
            continue;
        wide += expected.size() == 1 && expected[0] > 0xFFFF;
        pairs += expected.size() == 2;
        std::u16string units;
        for (char32_t cp : expected)
            if (cp > 0xFFFF) {
                units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
                units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                units += static_cast<char16_t>(cp);
            }
        const auto dup = kDuplicates.find(code);
        const std::string back = convertAll<char>(Utf16ToSjis, units.c_str());
        EXPECT_EQ(back, dup == kDuplicates.end() ? line.input : sjisBytes(dup->second))
            << "from U+" << std::hex << unsigned(expected[0]);
    }
    EXPECT_EQ(refused, 47);
    EXPECT_EQ(wide, 302);
    EXPECT_EQ(pairs, 25);
    EXPECT_EQ(intended, static_cast<int>(kIntended.size()));
}

TEST(UnicodeOracleTest, Jis0212LettersReadAsGlibcReadsThem)
{
    const std::vector<OracleLine> oracle = readOracle("jis0212_oracle.txt");
    ASSERT_EQ(oracle.size(), 6u * 94);
    int mapped = 0;
    for (const OracleLine& line : oracle) {
        SCOPED_TRACE(testing::Message() << std::hex << codeOf(line.input.substr(1)));
        bool replaced = false;
        const std::string sjis = toBytes(EucToSjis, line.input, &replaced);
        if (line.codePoints.empty() || Ucs2ToSjis(line.codePoints[0]) == 0) {
            // Nothing in Shift_JIS-2004 holds it (Greek with tonos, Cyrillic
            // of other languages, Latin letters JIS X 0213 lacks).
            EXPECT_EQ(sjis, "?");
            EXPECT_TRUE(replaced);
            continue;
        }
        EXPECT_FALSE(replaced);
        EXPECT_EQ(codePointsOf(convertAll<char16_t>(SjisToUtf16, sjis.c_str())), line.codePoints);
        ++mapped;
    }
    EXPECT_GE(mapped, 160);
}
