// The decoders' loss rule: a byte that no character of the file's encoding
// takes is either kept, so that writing the text back gives the same bytes, or
// counted as replaced. Every 8-bit value is put where a stray byte from an MSX
// graphic character lands: before an ASCII letter, inside a double-byte
// character and at the end of the text.
#include "CellForms.h"
#include "CharCodes.h"
#include "EucConverters.h"
#include "JisConverters.h"

#include "ConvertHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace encoding;
using namespace encoding::test;

namespace {

struct Reading {
    std::string sjis;
    bool replaced = false;
};

Reading readEuc(const std::string& euc)
{
    Reading r;
    r.sjis = EucToSjisText(euc, &r.replaced);
    return r;
}

// As the editor saves an EUC-JP file: each cell in the form the file gave it.
std::string writeEuc(const std::string& sjis, const std::string& original)
{
    CellForms forms;
    EucToSjisText(original, nullptr, &forms);
    return SjisToEucText(sjis, nullptr, forms.uses(CellForm::Jis0212), &forms);
}

Reading readJis(const std::string& jis)
{
    Reading r;
    r.sjis = JisToSjisText(jis, &r.replaced);
    return r;
}

std::string writeJis(const std::string& sjis, const std::string& original)
{
    // As the editor saves a JIS file: katakana under ESC ( I when it had them.
    const bool keepKana = original.find("\x1B(I") != std::string::npos;
    const bool jis0212 = original.find("\x1B$(D") != std::string::npos;
    return SjisToJisText(sjis, keepKana, nullptr, jis0212);
}

// The characters of a Shift_JIS text, one string each.
std::vector<std::string> characters(const std::string& sjis)
{
    std::vector<std::string> out;
    int length = 1;
    for (const char* p = sjis.c_str(); *p; p += length) {
        ReadSjisCharRaw(p, &length);
        out.emplace_back(p, static_cast<std::size_t>(length));
    }
    return out;
}

struct Place {
    const char* name;
    std::string before, after;
    std::string lastCharacter;  // what must still stand at the end, as one character
};

template <typename Read, typename Write>
void expectKeptOrReported(const char* encodingName, const Place& place, Read read, Write write)
{
    int silent = 0;
    for (unsigned v = 0x80; v <= 0xFF; ++v) {
        const std::string file = place.before + static_cast<char>(v) + place.after;
        char trace[80];
        std::snprintf(trace, sizeof trace, "%s %s, stray byte %02X", encodingName, place.name, v);
        SCOPED_TRACE(trace);
        const Reading r = read(file);
        if (!r.replaced) {
            // Kept: an unedited save writes the file back as it was.
            EXPECT_EQ(write(r.sjis, file), file);
            silent += write(r.sjis, file) != file;
        }
        if (!place.lastCharacter.empty()) {
            const std::vector<std::string> chars = characters(r.sjis);
            ASSERT_FALSE(chars.empty());
            EXPECT_EQ(chars.back(), place.lastCharacter) << "the stray byte joined its neighbour";
        }
    }
    EXPECT_EQ(silent, 0);
}

}  // namespace

TEST(StrayByteTest, EucJpKeepsOrReportsEveryStrayByte)
{
    const Place places[] = {
        {"before an ASCII letter", "JP ", "N", "N"},
        {"inside a double-byte character", "\xB2", "\xE8\xCC\xCC", ""},
        {"between two kanji", "\xB2\xE8", "\xCC\xCC", ""},
        {"at the end of the text", "AB", "", ""},
    };
    for (const Place& place : places)
        expectKeptOrReported("EUC-JP", place, readEuc, writeEuc);
}

TEST(StrayByteTest, JisKeepsOrReportsEveryStrayByte)
{
    const Place places[] = {
        {"before an ASCII letter", "\x1B$B2h\x1B(BJP ", "N", "N"},
        {"inside a double-byte character", "\x1B$B2", "hLL\x1B(B", ""},
        {"between two kanji", "\x1B$B2h", "LL\x1B(B", "\x96\xCA"},
        {"in the katakana set", "\x1B(I1", "2\x1B(B", ""},
        {"at the end of the text", "\x1B$B2h\x1B(BAB", "", ""},
    };
    for (const Place& place : places)
        expectKeptOrReported("JIS", place, readJis, writeJis);
}

TEST(StrayByteTest, LoneEscapeInJisIsReportedAndNeverWritten)
{
    // A lone ESC written back raw made the bytes after it a designation.
    const std::string files[] = {
        bytes({0x1B, 0x1B, 0x24, 0x28, 0x44, 0x1B, 0x28, 0x42, 0x24, 0x28, 0x44, 0x1B, 0xF1, 0xBD}),
        "\x1B$B2h\x1B(B\x1BX",
        "A\x1B",
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const Reading r = readJis(file);
        EXPECT_TRUE(r.replaced);
        bool writeReplaced = false;
        const std::string written = SjisToJisText(r.sjis, true, &writeReplaced);
        EXPECT_FALSE(writeReplaced) << "the text read holds no ESC of its own";
        // Reading what was written gives the same text.
        EXPECT_EQ(readJis(written).sjis, r.sjis);
    }
    bool replaced = false;
    EXPECT_EQ(SjisToJisText("A\x1B$(DB", false, &replaced), "A?$(DB");
    EXPECT_TRUE(replaced);
}
