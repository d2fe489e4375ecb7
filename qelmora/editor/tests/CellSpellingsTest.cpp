#include "CellSpellings.h"

#include "DocumentFile.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

using namespace qelmora;

namespace {

// Every Shift_JIS cell that two code points reach (0x8160 wave dash, 0x817C minus,
// 0x8161 double bar, 0x815C dash, 0x8191 cent, 0x8192 pound, 0x81CA not sign, 0x5C yen
// or backslash) between kanji, with CR LF.
const std::string kCells = "\x81\x60\x81\x7c\x93\xfa\x81\x61\x81\x5c\r\n\x81\x91\x81\x92\x81\xca\x5c\x96\x7b\r\n";

std::string Iconv(const std::string& from, const std::string& to, const std::string& bytes) {
    return RunFilter("iconv -f " + from + " -t " + to, bytes).value();
}

std::string Utf16Le(std::u16string_view units) {
    std::string bytes;
    for (char16_t u : units) {
        bytes += char(u & 0xFF);
        bytes += char(u >> 8);
    }
    return bytes;
}

}  // namespace

// iconv's Shift_JIS-2004 gives the JIS spellings (〜 − ‖ — ¢ £ ¬ ¥), its code page 932
// the full-width ones (～ － ∥ ― ￠ ￡ ￢ \). A file in either, unedited, comes back byte
// for byte; a cell typed into it is written the way the file writes that cell.
// Big-endian UTF-16 keeps its code points and is written little-endian without a mark.
TEST(CellSpellingsTest, UnicodeFilesKeepTheirOwnSpellingOfEveryCell) {
    struct Target {
        const char* iconvName;
        const char* encoding;
        const char* mark;
        const char* savedAs;
    };
    const Target targets[] = {
        {"UTF-8", "UTF8", "", "UTF-8"},
        {"UTF-16LE", "Unicode", "", "UTF-16LE"},
        {"UTF-16LE", "Unicode", "\xff\xfe", "UTF-16LE"},
        {"UTF-16BE", "Unicode", "\xfe\xff", "UTF-16LE"},
    };
    const std::string typed = "\x81\x60\x81\x7c\x81\x61\x81\x5c\x81\x91\x81\x92\x81\xca\x5c\r\n";
    for (const char* table : {"SHIFT_JISX0213", "CP932"}) {
        for (const Target& t : targets) {
            SCOPED_TRACE(std::string(table) + " to " + t.mark + t.iconvName);
            const std::string file = t.mark + Iconv(table, t.iconvName, kCells);
            const LoadedDocument doc = DecodeDocument(file, "");
            ASSERT_EQ(doc.encoding, t.encoding);
            EXPECT_EQ(doc.text, kCells);
            EXPECT_FALSE(doc.lossy);
            EXPECT_TRUE(doc.spellings.mixed.empty());
            const std::string expected = Iconv(table, t.savedAs, kCells);
            EXPECT_TRUE(EncodeDocument(doc.text, doc.encoding, "Win", false, doc.spellings).bytes == expected);
            const EncodedDocument edited = EncodeDocument(doc.text + typed, doc.encoding, "Win", false, doc.spellings);
            EXPECT_FALSE(edited.lossy);
            EXPECT_TRUE(edited.bytes == Iconv(table, t.savedAs, kCells + typed));
        }
    }
}

// Two spellings of one cell: the save writes the one the file used more often (the
// usual one on a tie) and names what it drops.
TEST(CellSpellingsTest, AFileWithTwoSpellingsOfOneCellIsMixed) {
    struct Row {
        const char* name;
        std::u16string file;
        std::u16string saved;
        std::string note;
    };
    const Row rows[] = {
        {"more wave dashes", u"\u301c\u301c\uff5e", u"\u301c\u301c\u301c",
         "\xef\xbd\x9e (U+FF5E) becomes \xe3\x80\x9c (U+301C)"},
        {"more full-width tildes", u"\u301c\uff5e\uff5e", u"\uff5e\uff5e\uff5e",
         "\xe3\x80\x9c (U+301C) becomes \xef\xbd\x9e (U+FF5E)"},
        {"yen and backslash, a tie", u"\u00a5\\", u"\\\\", "\xc2\xa5 (U+00A5) becomes \\ (U+005C)"},
        {"two cells", u"\u2212\uff0d\u2212\u2016\u2225\u2225", u"\u2212\u2212\u2212\u2225\u2225\u2225",
         "\xe2\x80\x96 (U+2016) becomes \xe2\x88\xa5 (U+2225), "
         "\xef\xbc\x8d (U+FF0D) becomes \xe2\x88\x92 (U+2212)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const LoadedDocument doc = DecodeDocument(Utf16Le(row.file), "Unicode");
        EXPECT_EQ(MixedSpellingsNote(doc.spellings), row.note);
        EXPECT_TRUE(EncodeDocument(doc.text, "Unicode", "Win", false, doc.spellings).bytes == Utf16Le(row.saved));
    }
}

// EUC-JP and JIS files have forms instead (CellForms.h), no code points.
TEST(CellSpellingsTest, OtherFilesHaveNone) {
    for (const char* encoding : {"SJIS", "EUC", "JIS"}) {
        SCOPED_TRACE(encoding);
        const std::string file = EncodeDocument(kCells, encoding, "Win").bytes;
        const CellSpellings spellings = DecodeDocument(file, encoding).spellings;
        EXPECT_TRUE(spellings.used.empty());
        EXPECT_TRUE(spellings.mixed.empty());
    }
    // Plain text in a Unicode file: nothing to keep, nothing mixed.
    EXPECT_EQ(DecodeDocument("10 PRINT \"\xe3\x81\x82\"\r\n", "UTF8").spellings, CellSpellings{});
}
