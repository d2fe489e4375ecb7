// What a build tool hands on is decided by what reads it: JIS X 0208 for the MSX,
// CP932 for the Windows compilers, whatever the file's encoding. glibc iconv writes
// the files and, for CP932, the bytes the compilers are to get.
#include "SourceToSjis.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

namespace encoding {
namespace {

// text (UTF-8) in the encoding `to`; empty when iconv cannot write it.
std::string Iconv(const std::string& text, const char* to)
{
    const iconv_t cd = iconv_open(to, "UTF-8");
    if (cd == iconv_t(-1))
        return {};
    std::string out(text.size() * 4 + 8, '\0');
    char* src = const_cast<char*>(text.data());
    std::size_t srcLeft = text.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1)
        && iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok)
        return {};
    out.resize(out.size() - dstLeft);
    return out;
}

const SourceTarget kAgk{"AGK", CharacterSet::Cp932};

// The character stands on line 2, after kana that let detection see the encoding.
std::string Source(const char* character) { return std::string("' テスト\nb$=\"") + character + "\"\n"; }

struct File {
    const char* encoding;  // as iconv names it
    bool shiftJis;         // the bytes are what the target gets
};

const File kFiles[] = {
    {"UTF-8", false}, {"UTF-16", false}, {"EUC-JISX0213", false},
    {"ISO-2022-JP-3", false}, {"SHIFT_JISX0213", true}, {"CP932", true},
};

// Every encoding that can hold the character, for both targets: the MSX takes JIS X
// 0208 only; CP932 takes what it holds, written as Windows writes it (iconv's CP932).
// A Shift_JIS file's bytes pass as they are where the target reads them.
TEST(SourceToSjisTest, EachTargetRefusesWhatItsCharacterSetLacksFromEveryEncoding)
{
    struct Row {
        const char* character;
        bool msx;    // JIS X 0208
        bool cp932;  // CP932
        const char* cp932Bytes = nullptr;  // when not iconv's (a JIS spelling of a CP932 cell)
    } rows[] = {
        {"スコア", true, true},
        {"ｹﾞｰﾑ", true, true},
        {"①", false, true},   // NEC row 13: JIS X 0213 has it, JIS X 0208 does not
        {"髙", false, true},   // IBM extension, no Shift_JIS-2004 form
        {"纊", false, true},   // Shift_JIS-2004 ED B5, CP932 FA 5C: never the same bytes
        {"é", false, false},  // Shift_JIS-2004 85 7E
        {"丂", false, false},  // plane 2, Shift_JIS-2004 F0 41
        {"😀", false, false},
        {"〜", true, true, "\x81\x60"},
    };
    int checked = 0;
    for (const Row& row : rows) {
        for (const File& file : kFiles) {
            const std::string bytes = Iconv(Source(row.character), file.encoding);
            if (bytes.empty())
                continue;  // the encoding cannot hold the character
            SCOPED_TRACE(std::string(row.character) + " in " + file.encoding);
            ++checked;
            const SourceSjis msx = SourceToSjis(bytes);
            if (row.msx) {
                EXPECT_EQ(msx.line, 0) << msx.problem;
                EXPECT_EQ(msx.sjis, file.shiftJis ? bytes : Iconv(Source(row.character), "SHIFT_JISX0213"));
            } else {
                EXPECT_EQ(msx.line, 2) << msx.problem;
                EXPECT_TRUE(msx.problem.ends_with(", the character set the MSX reads")
                            || msx.problem.ends_with(" has no Shift_JIS form, which the MSX needs")
                            || msx.problem.starts_with("a character has no Shift_JIS form, which the MSX needs"))
                    << msx.problem;
            }
            const SourceSjis agk = SourceToSjis(bytes, kAgk);
            if (row.cp932) {
                EXPECT_EQ(agk.line, 0) << agk.problem;
                const std::string expected = file.shiftJis ? bytes
                    : row.cp932Bytes ? "' \x83\x65\x83\x58\x83\x67\nb$=\"" + std::string(row.cp932Bytes) + "\"\n"
                                     : Iconv(Source(row.character), "CP932");
                EXPECT_EQ(agk.sjis, expected);
            } else {
                EXPECT_EQ(agk.line, 2) << agk.problem;
                EXPECT_TRUE(agk.problem.ends_with(" is not in CP932, the character set AGK reads")
                            || agk.problem.starts_with("a character has no Shift_JIS form, which AGK needs"))
                    << agk.problem;
            }
        }
    }
    EXPECT_GT(checked, 30);
}

// The refusal names the character as the user sees it, and in a Shift_JIS file its bytes.
TEST(SourceToSjisTest, RefusalsNameTheCharacter)
{
    struct Row {
        const char* name;
        std::string file;
        SourceTarget target;
        std::string problem;
    } rows[] = {
        {"UTF-8 NEC symbol for the MSX", Source("①"), kMsxTarget,
         "the character \"①\" (U+2460) is not in JIS X 0208, the character set the MSX reads"},
        {"Shift_JIS-2004 letter for the MSX", Iconv(Source("é"), "SHIFT_JISX0213"), kMsxTarget,
         "the character \"é\" (U+00E9, Shift_JIS 85 7E) is not in JIS X 0208, the character set the MSX reads"},
        {"Shift_JIS-2004 plane 2 for the MSX", Iconv(Source("丂"), "SHIFT_JISX0213"), kMsxTarget,
         "the character \"丂\" (U+4E02, Shift_JIS F0 41) is not in JIS X 0208, the character set the MSX reads"},
        {"CP932 NEC symbol for the MSX", Iconv(Source("①"), "CP932"), kMsxTarget,
         "the character \"①\" (U+2460, Shift_JIS 87 40) is not in JIS X 0208"},
        {"unassigned cell for the MSX", "' \x83\x65\nb$=\"\x84\xDD\"\n", kMsxTarget,
         "the Shift_JIS cell 84 DD is not in JIS X 0208"},
        {"UTF-8 letter for AGK", Source("é"), kAgk, "the character \"é\" (U+00E9) is not in CP932, the character set AGK reads"},
        {"Shift_JIS-2004 letter for AGK", Iconv(Source("é"), "SHIFT_JISX0213"), kAgk,
         "the character \"é\" (U+00E9, Shift_JIS 85 7E) is not in CP932, the character set AGK reads"},
        {"user-defined cell for AGK", Iconv(Source("丂"), "SHIFT_JISX0213"), kAgk,
         "the character \"丂\" (U+4E02, Shift_JIS F0 41) is not in CP932"},
        {"emoji for AGK", Iconv(Source("😀"), "UTF-16"), {"DarkBASIC Pro", CharacterSet::Cp932},
         "the character \"😀\" (U+1F600) is not in CP932, the character set DarkBASIC Pro reads"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SourceSjis out = SourceToSjis(row.file, row.target);
        EXPECT_EQ(out.line, 2);
        EXPECT_TRUE(out.problem.starts_with(row.problem)) << out.problem;
        EXPECT_TRUE(out.sjis.empty());
    }
}

// A Windows user's CP932 file reaches the compiler byte for byte; a stray byte of an MSX
// graphic character reaches the MSX as it is.
TEST(SourceToSjisTest, ShiftJisFilesPassUnchangedWhereTheTargetReadsThem)
{
    const std::string windows = Iconv(Source("①髙纊ｱ"), "CP932");
    EXPECT_EQ(SourceToSjis(windows, kAgk).sjis, windows);
    const std::string msx = "' \x83\x65\x83\x58\x83\x67\nprint \"\x80\xFD\"\n";
    EXPECT_EQ(SourceToSjis(msx).sjis, msx);
}

// The translators' window shows their CP932 text as the compiler reads it: every cell
// CP932 holds reads as iconv's CP932 reads it, and every cell keeps its length on the
// way back (the window counts columns in bytes).
TEST(SourceToSjisTest, Cp932TextIsShownAsTheCompilerReadsIt)
{
    const iconv_t cd = iconv_open("UTF-16LE", "CP932");
    ASSERT_NE(cd, iconv_t(-1));
    int compared = 0;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0)
            continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            const std::string cell = {static_cast<char>(lead), static_cast<char>(trail)};
            const std::u16string shown = Cp932ToUtf16(cell);
            ASSERT_EQ(Utf16ToCp932(shown).size(), 2u) << std::hex << lead << trail;
            char16_t unit = 0;
            char* src = const_cast<char*>(cell.data());
            std::size_t srcLeft = 2;
            char* dst = reinterpret_cast<char*>(&unit);
            std::size_t dstLeft = sizeof unit;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) || (unit >= 0xE000 && unit <= 0xF8FF))
                continue;  // no character, or a user-defined one
            EXPECT_EQ(shown, std::u16string(1, unit)) << std::hex << lead << trail;
            ++compared;
        }
    }
    iconv_close(cd);
    EXPECT_GT(compared, 7700);
    EXPECT_EQ(Cp932ToUtf16("b$=\"\x87\x40\xFB\xFC\";\r\n"), u"b$=\"①髙\";\r\n");
}

}  // namespace
}  // namespace encoding
