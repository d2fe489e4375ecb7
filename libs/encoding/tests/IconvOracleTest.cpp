// Every Shift_JIS double-byte cell through SjisToJis / SjisToEuc and back,
// against glibc iconv's ISO-2022-JP-3 and EUC-JISX0213 output
// (data/iconv_oracle.txt, made once by make_iconv_oracle.py).
//
// Intended differences from iconv:
//   - the 47 cells iconv refuses (unassigned in JIS X 0213) are still written
//     by the JIS arithmetic, and read back to the same cell;
//   - the ten characters added to JIS X 0213 in 2004 (such as 0x879F) are
//     written under ESC $ ( O, where iconv writes ESC $ ( Q;
//   - 0x815C is a JIS X 0208 character and goes under ESC $ B; iconv reads
//     it as U+2014, which its JIS X 0208 table lacks, and writes ESC $ ( O.
#include "EucConverters.h"
#include "JisConverters.h"

#include "ConvertHelpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace encoding;
using namespace encoding::test;

namespace {

std::string fromHex(const std::string& hex)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

struct OracleLine {
    std::string cell, jis, euc;  // empty when iconv refused the cell
};

std::vector<OracleLine> readOracle()
{
    std::ifstream file(ENCODING_TEST_DATA "/iconv_oracle.txt");
    std::vector<OracleLine> lines;
    std::string cell, jis, euc;
    while (file >> cell >> jis >> euc)
        lines.push_back({fromHex(cell), jis == "-" ? "" : fromHex(jis), euc == "-" ? "" : fromHex(euc)});
    return lines;
}

}  // namespace

TEST(IconvOracleTest, EveryCellMatchesIconvAndComesBack)
{
    const std::vector<OracleLine> oracle = readOracle();
    ASSERT_EQ(oracle.size(), 11280u);
    int refused = 0;
    int plane1of2004 = 0;
    for (const OracleLine& line : oracle) {
        SCOPED_TRACE(testing::Message() << std::hex << (unsigned(uint8_t(line.cell[0])) << 8
                                                           | uint8_t(line.cell[1])));
        const std::string jis = toBytes(SjisToJis, line.cell);
        const std::string euc = toBytes(SjisToEuc, line.cell);
        EXPECT_EQ(toBytes(JisToSjis, jis), line.cell);
        EXPECT_EQ(toBytes(EucToSjis, euc), line.cell);
        if (line.jis.empty() || line.euc.empty()) {
            ++refused;
            continue;
        }
        std::string expectedJis = line.jis;
        if (expectedJis.compare(0, 4, "\x1B$(Q") == 0) {
            expectedJis[3] = 'O';
            ++plane1of2004;
        }
        if (line.cell == "\x81\x5C") {
            EXPECT_EQ(expectedJis, "\x1B$(O!=\x1B(B");
            expectedJis = "\x1B$B!=\x1B(B";
        }
        EXPECT_EQ(jis, expectedJis);
        EXPECT_EQ(euc, line.euc);
        EXPECT_EQ(toBytes(JisToSjis, line.jis), line.cell);
        EXPECT_EQ(toBytes(EucToSjis, line.euc), line.cell);
    }
    EXPECT_EQ(refused, 47);
    EXPECT_EQ(plane1of2004, 10);
}
