// The loss rule as a property: every valid character of every encoding and
// designation the editor reads, on a line of its own between ASCII letters, comes
// back byte for byte from an unedited save in the same encoding, or the load is
// marked or the save asks (kept or reported).
#include "DocumentFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace qelmora;

namespace {

struct Case {
    const char* encoding;
    std::string bytes;
};

struct FileRow {
    const char* name;
    const char* encoding;
    std::string bytes;
};

std::string Hex(const std::string& bytes) {
    std::string out;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    return out;
}

std::string Line(const std::string& character) { return "a" + character + "b\r\n"; }

std::string Bytes(std::initializer_list<unsigned> values) {
    std::string out;
    for (unsigned v : values) out += char(v);
    return out;
}

void AddShiftJis(std::vector<Case>& cases) {
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead <= 0xDF) {
            cases.push_back({"SJIS", Line(Bytes({lead}))});
            continue;
        }
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
            if (trail != 0x7F) cases.push_back({"SJIS", Line(Bytes({lead, trail}))});
    }
}

void AddEuc(std::vector<Case>& cases) {
    for (unsigned k = 0xA1; k <= 0xDF; ++k) cases.push_back({"EUC", Line(Bytes({0x8E, k}))});
    for (unsigned row = 0xA1; row <= 0xFE; ++row)
        for (unsigned cell = 0xA1; cell <= 0xFE; ++cell) {
            cases.push_back({"EUC", Line(Bytes({row, cell}))});
            cases.push_back({"EUC", Line(Bytes({0x8F, row, cell}))});
        }
}

void AddJis(std::vector<Case>& cases) {
    for (const char* designation : {"\x1B$@", "\x1B$B", "\x1B$(O", "\x1B$(Q", "\x1B$(P", "\x1B$(D"})
        for (unsigned row = 0x21; row <= 0x7E; ++row)
            for (unsigned cell = 0x21; cell <= 0x7E; ++cell)
                cases.push_back({"JIS", Line(designation + Bytes({row, cell}) + "\x1B(B")});
    for (unsigned k = 0x21; k <= 0x5F; ++k) cases.push_back({"JIS", Line("\x1B(I" + Bytes({k}) + "\x1B(B")});
    // JIS X 0201 Roman after a kanji, as older mail and news texts end a run.
    for (unsigned c = 0x21; c <= 0x7E; ++c) cases.push_back({"JIS", Line("\x1B$B\x30\x21\x1B(J" + Bytes({c}))});
}

// The code points of the Basic Multilingual Plane and of plane 2 (JIS X 0213's
// kanji there), and a sample of the rest.
std::vector<char32_t> CodePoints() {
    std::vector<char32_t> points;
    for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        if (cp <= 0xFFFF || (cp >= 0x20000 && cp <= 0x2FFFF) || cp % 97 == 0) points.push_back(cp);
    }
    return points;
}

void AddUnicode(std::vector<Case>& cases) {
    for (char32_t cp : CodePoints()) {
        std::string utf8;
        if (cp < 0x800) {
            utf8 = Bytes({0xC0 | (cp >> 6), 0x80 | (cp & 0x3F)});
        } else if (cp < 0x10000) {
            utf8 = Bytes({0xE0 | (cp >> 12), 0x80 | ((cp >> 6) & 0x3F), 0x80 | (cp & 0x3F)});
        } else {
            utf8 = Bytes({0xF0 | (cp >> 18), 0x80 | ((cp >> 12) & 0x3F), 0x80 | ((cp >> 6) & 0x3F), 0x80 | (cp & 0x3F)});
        }
        cases.push_back({"UTF8", Line(utf8)});
        std::u16string units;
        if (cp < 0x10000) {
            units = std::u16string(1, char16_t(cp));
        } else {
            units = {char16_t(0xD800 + ((cp - 0x10000) >> 10)), char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF))};
        }
        std::string utf16;
        for (char16_t u : u"a" + units + u"b\r\n") {
            utf16 += char(u & 0xFF);
            utf16 += char(u >> 8);
        }
        cases.push_back({"Unicode", utf16});
    }
}

}  // namespace

TEST(RoundTripTest, EveryCharacterOfEveryEncodingIsKeptOrReported) {
    std::vector<Case> cases;
    AddShiftJis(cases);
    AddEuc(cases);
    AddJis(cases);
    AddUnicode(cases);
    int silent = 0;
    for (const Case& c : cases) {
        const LoadedDocument doc = DecodeDocument(c.bytes, c.encoding);
        const EncodedDocument out =
            EncodeDocument(doc.text, doc.encoding, "Windows", doc.jisKana, doc.spellings, doc.jis0212);
        const bool reported = doc.lossy || doc.spellings.forms.mixed() || out.lossy;
        if (out.bytes != c.bytes && !reported && ++silent <= 20)
            ADD_FAILURE() << c.encoding << " " << Hex(c.bytes) << "came back as " << Hex(out.bytes);
    }
    EXPECT_EQ(silent, 0) << "of " << cases.size() << " characters";
}

// A file that gives one cell two forms gets one of them back: the load says so
// (the tab's question before a save names it).
TEST(RoundTripTest, OneCellInTwoFormsMarksTheLoad) {
    const FileRow rows[] = {
        {"〜 as JIS X 0208 and JIS X 0212 in EUC-JP", "EUC", "\xA1\xC1\x8F\xA2\xB7\n"},
        {"the same kanji under ESC $ @ and ESC $ B", "JIS", "\x1B$@\x30\x21\x1B(B\n\x1B$B\x30\x21\x1B(B\n"},
        {"ASCII after kanji under ESC ( B and ESC ( J", "JIS", "\x1B$B\x30\x21\x1B(Ja\n\x1B$B\x30\x21\x1B(Bb\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(DecodeDocument(row.bytes, row.encoding).spellings.forms.mixed());
    }
}

// Each character written back the way it was read: the issue's cases, with the
// bytes iconv and nkf write for them.
TEST(RoundTripTest, CharactersKeepTheCodeAndDesignationTheyWereReadWith) {
    const FileRow rows[] = {
        {"～ as iconv writes it from CP932 (JIS X 0212)", "EUC", "x\x8F\xA2\xB7y\n"},
        {"JIS X 0212 and JIS X 0213 plane 2 in one text", "EUC", "\x8F\xA1\xA2\x8F\xB0\xA5\n"},
        {"a kept single byte before a JIS X 0212 character", "EUC", "\x80\xA4\xA2\x8F\xA2\xB7\n"},
        {"NEC symbols under ESC $ B (nkf -j, Windows)", "JIS", "\x1B$B\x2D\x21\x2D\x35\x1B(B\n"},
        {"ESC $ ( Q", "JIS", "\x1B$(Q\x2E\x21\x1B(B\n"},
        {"ESC $ @", "JIS", "\x1B$@\x30\x21\x1B(B\n"},
        {"JIS X 0212 in ISO-2022-JP-2", "JIS", "\x1B$(D\x22\x37\x1B(B\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const LoadedDocument doc = DecodeDocument(row.bytes, row.encoding);
        EXPECT_FALSE(doc.lossy);
        const EncodedDocument out = EncodeDocument(doc.text, doc.encoding, "Unix", doc.jisKana, doc.spellings, doc.jis0212);
        EXPECT_EQ(Hex(out.bytes), Hex(row.bytes));
        EXPECT_FALSE(out.lossy);
    }
}

TEST(RoundTripTest, CutAndDoubledMarksAreReported) {
    const FileRow rows[] = {
        {"UTF-16 cut after an odd byte", "Unicode", std::string("a\0b\0c", 5)},
        {"a doubled UTF-16 mark", "Unicode", std::string("\xFF\xFE\xFF\xFE" "a\0", 6)},
        {"a doubled UTF-8 mark", "UTF8", "\xEF\xBB\xBF\xEF\xBB\xBF" "a"},
        {"a doubled UTF-16 mark, detected", "", std::string("\xFF\xFE\xFF\xFE" "a\0", 6)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(DecodeDocument(row.bytes, row.encoding).lossy);
    }
}

// Shift_JIS-2004 cells whose character reads back as another cell: a save in
// UTF-8 or UTF-16 asks.
TEST(RoundTripTest, CellsThatComeBackAsOthersInUnicodeAreReported) {
    for (const char* cell : {"\x81\xAF", "\x81\xB0", "\x81\xD2"}) {
        SCOPED_TRACE(Hex(cell));
        EXPECT_TRUE(EncodeDocument(cell, "UTF8", "Unix").lossy);
        EXPECT_TRUE(EncodeDocument(cell, "Unicode", "Unix").lossy);
    }
}
