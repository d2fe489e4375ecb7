/*
 * Checks the mapping between file names as raw bytes and the text a user sees and edits.
 * ShownNameText turns bytes into text, and RenamedName takes the old bytes with the edited text
 * and gives the new bytes, reusing the old ones for each shown piece that still stands. Text typed
 * into a Shift_JIS name is encoded to match it, and a character with no form there is reported
 * through an out parameter. ShownPathText and EditedPath do the same for paths, one component at a
 * time.
 */
#include "ShownName.h"

#include "Utf8Text.h"

#include <gtest/gtest.h>

namespace dorvane {
namespace {

TEST(ShownNameTest, NamesShowWithoutLosingABytesPlace) {
    // A name that is valid UTF-8 is shown unchanged, otherwise Shift_JIS is tried for the whole
    // name. If both fail, the valid UTF-8 parts stay and each stray byte is written as \xHH. In
    // "latin\xE9.txt" the E9 would start a two-byte Shift_JIS character, but "." cannot be its
    // second byte, so it shows as \xE9.
    struct Row {
        const char* name;
        std::string bytes;
        std::string shown;
    } rows[] = {
        {"UTF-8 as it is", "caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
        {"Shift_JIS decoded", "sjis_\x93\xfa\x96\x7b.txt", "sjis_\xE6\x97\xA5\xE6\x9C\xAC.txt"},
        {"half-width kana from Shift_JIS", "\xB6\xC5.txt", "\xEF\xBD\xB6\xEF\xBE\x85.txt"},
        {"a byte that is neither", "latin\xE9.txt", "latin\\xE9.txt"},
        {"UTF-8 beside a stray byte", "\xC3\xA9\xFF", "\xC3\xA9\\xFF"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ShownNameText(r.bytes), r.shown);
        // Left as shown, the name is the same bytes.
        EXPECT_EQ(RenamedName(r.bytes, DecodeUtf8(r.shown)), r.bytes);
    }
}

TEST(ShownNameTest, ARenameChangesOnlyWhatWasTyped) {
    struct Row {
        const char* name;
        std::string bytes;
        std::u32string edited;
        // The expected bytes must keep the old encoding: the kanji U+672C typed after 93 FA
        // becomes 96 7B, not its UTF-8 form.
        std::string renamed;
    } rows[] = {
        {"a letter before a stray byte", "latin\xE9.txt", U"Xlatin\\xE9.txt", "Xlatin\xE9.txt"},
        {"the extension after a stray byte", "latin\xE9.txt", U"latin\\xE9.bak", "latin\xE9.bak"},
        {"the stray byte itself typed over", "latin\xE9.txt", U"latine.txt", "latine.txt"},
        {"a letter inside a Shift_JIS name", "sjis_\x93\xfa\x96\x7b.txt", U"sjis_\u65E5\u672C2.txt",
         "sjis_\x93\xfa\x96\x7b" "2.txt"},
        {"a kanji typed into a Shift_JIS name", "\x93\xfa.txt", U"\u65E5\u672C.txt", "\x93\xfa\x96\x7b.txt"},
        {"a repeated letter removed", "aa\xE9", U"a\\xE9", "a\xE9"},
        {"everything typed anew", "\xE9", U"new", "new"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(RenamedName(r.bytes, r.edited), r.renamed);
    }
}

// Edits at both ends, or in the middle between kept pieces: every shown piece the user
// left in place keeps its bytes wherever the edit happened.
TEST(ShownNameTest, EveryPieceLeftInPlaceKeepsItsBytes) {
    struct Row {
        const char* name;
        // Literals are split after an escape such as \xFF when a letter like "b" follows, because
        // a hex escape swallows every hex digit after it.
        std::string bytes;
        std::u32string edited;
        std::string renamed;
    } rows[] = {
        {"both ends of a stray byte's name (Home Y, End, BackSpace x3, md)", "latin\xE9.txt", U"Ylatin\\xE9.md",
         "Ylatin\xE9.md"},
        {"both ends of a Shift_JIS name", "sjis_\x93\xfa\x96\x7b.txt", U"Ysjis_\u65E5\u672C.md",
         "Ysjis_\x93\xfa\x96\x7b.md"},
        {"pieces at both ends, edit in the middle", "\xE9mid\xFF", U"\\xE9MIDDLE\\xFF", "\xE9MIDDLE\xFF"},
        {"half-width kana at both ends", "\xB6-\xC5", U"\uFF76+\uFF85", "\xB6+\xC5"},
        {"edits between three stray bytes", "a\xFF" "b\xFE" "c\xFF" "d", U"A\\xFFB\\xFEC\\xFFD", "A\xFF" "B\xFE" "C\xFF" "D"},
        {"a piece removed in the middle", "x\xE9y\xFEz", U"Xy\\xFEZ", "Xy\xFEZ"},
        {"a stray byte's text broken by typing", "a\xFF" "b", U"Xa\\xF-FbX", "Xa\\xF-FbX"},
        {"the same name typed as it stands", "Xa\xFF" "b", U"Xa\\xFFb", "Xa\xFF" "b"},
        {"none touched, everything retyped", "\xE9\xFF", U"Yabc", "Yabc"},
        {"none touched: an edit beside unchanged ends", "\x93\xfa-\x96\x7b", U"\u65E5+\u672C", "\x93\xfa+\x96\x7b"},
    };
    // Comparing only a common start and end is not enough here. In "Ylatin\xE9.md" both ends
    // changed, yet the four characters \xE9 in the middle still stand for one byte. Once they are
    // broken up, as in \xF-F, they are plain text and are written as typed.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(RenamedName(r.bytes, r.edited), r.renamed);
    }
}

// Typed or pasted text takes the name's own encoding where it has a form there that
// reads back as the same character; otherwise it is named, for the caller to ask.
TEST(ShownNameTest, TextTypedIntoAShiftJisNameIsWrittenInShiftJis) {
    const std::string name = "sjis_\x93\xfa\x96\x7b.txt";  // sjis_日本.txt
    struct Row {
        const char* name;
        std::u32string edited;
        std::string renamed;
        // The character with no Shift_JIS form, or 0 when all could be written.
        char32_t unencodable;
    } rows[] = {
        {"a kanji pasted before the extension", U"sjis_\u65E5\u672C\u8A9E.txt", "sjis_\x93\xfa\x96\x7b\x8c\xea.txt", 0},
        {"hiragana and katakana", U"\u3042\u30A2_\u65E5\u672C.txt", "\x82\xa0\x83\x41_\x93\xfa\x96\x7b.txt", 0},
        {"half-width katakana", U"sjis_\u65E5\u672C\uFF76.txt", "sjis_\x93\xfa\x96\x7b\xb6.txt", 0},
        {"a circled digit (NEC row)", U"sjis_\u65E5\u672C\u2460.txt", "sjis_\x93\xfa\x96\x7b\x87\x40.txt", 0},
        {"a full-width tilde", U"sjis_\u65E5\u672C\uFF5E.txt", "sjis_\x93\xfa\x96\x7b\x81\x60.txt", 0},
        {"a kana with the semi-voiced mark, one cell", U"\u304B\u309A.txt", "\x82\xf5.txt", 0},
        {"ASCII only", U"sjis_\u65E5\u672C2.txt", "sjis_\x93\xfa\x96\x7b" "2.txt", 0},
        {"a yen sign would come back as a backslash", U"sjis_\u65E5\u672C\u00A5.txt",
         "sjis_\x93\xfa\x96\x7b\xC2\xA5.txt", U'\u00A5'},
        {"an emoji has no form", U"sjis_\U0001F600\u65E5\u672C.txt", "sjis_\xF0\x9F\x98\x80\x93\xfa\x96\x7b.txt",
         U'\U0001F600'},
        {"a private-use character is not a kept byte", U"sjis_\u65E5\u672C\U000F0080.txt",
         "sjis_\x93\xfa\x96\x7b\xF3\xB0\x82\x80.txt", U'\U000F0080'},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Starts at 1, which no row expects, so a 0 shows that the call set it.
        char32_t unencodable = 1;
        // Even when a character is reported, the returned name holds it in UTF-8 among the
        // Shift_JIS bytes, as with C2 A5 for the yen sign.
        EXPECT_EQ(RenamedName(name, r.edited, &unencodable), r.renamed);
        EXPECT_EQ(unencodable, r.unencodable);
        // Written in Shift_JIS, the name shows back as typed.
        if (r.unencodable == 0) EXPECT_EQ(DecodeUtf8(ShownNameText(r.renamed)), r.edited);
    }
    // Names in UTF-8 or with stray bytes take typed text in UTF-8, asking nothing.
    char32_t unencodable = 1;
    // U+8A9E has a Shift_JIS form, 8C EA, but this name is UTF-8, so it is written as E8 AA 9E.
    EXPECT_EQ(RenamedName("caf\xC3\xA9", U"caf\u00E9\u8A9E", &unencodable), "caf\xC3\xA9\xE8\xAA\x9E");
    EXPECT_EQ(unencodable, 0u);
    EXPECT_EQ(RenamedName("a\xFF", U"a\\xFF\u00A5", &unencodable), "a\xFF\xC2\xA5");
    EXPECT_EQ(unencodable, 0u);
    // The user's other answer: the whole name in UTF-8.
    EXPECT_EQ(RenamedNameUtf8(U"sjis_\u65E5\u672C\u00A5.txt"), "sjis_\xE6\x97\xA5\xE6\x9C\xAC\xC2\xA5.txt");
}

// A plain "\" beside a byte shown as "\xHH" reads two ways once it is deleted: the
// name is rebuilt from the pieces that keep the most of what stands.
TEST(ShownNameTest, APlainBackslashBesideAStrayByteIsNotMistakenForIt) {
    const std::string name = "\x85\\\xFF";  // 85 5C FF, shown \x85\\xFF
    // The middle backslash is a real byte, while the ones beside x85 and xFF only belong to the
    // shown form of a byte.
    ASSERT_EQ(ShownNameText(name), "\\x85\\\\xFF");
    // With the plain backslash deleted, the text is \x85\xFF. Matching from the left would pair
    // the second backslash with the plain one and leave "xFF" as three letters. Keeping \xFF as a
    // whole piece gives the right bytes, 85 FF.
    struct Row {
        const char* name;
        std::u32string edited;
        std::string renamed;
    } rows[] = {
        {"the plain backslash deleted", U"\\x85\\xFF", "\x85\xFF"},
        {"the first byte deleted", U"\\\\xFF", "\\\xFF"},
        {"the last byte deleted", U"\\x85\\", "\x85\\"},
        {"a letter typed after the backslash", U"\\x85\\a\\xFF", "\x85\\a\xFF"},
        {"a letter typed before it", U"\\x85a\\\\xFF", "\x85" "a\\\xFF"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(RenamedName(name, r.edited), r.renamed);
    }
}

TEST(ShownNameTest, PathsShowComponentByComponentAndMapBack) {
    // Each folder is decoded on its own, so one path can mix encodings. In the third row both
    // folders show as the same kanji, and only their position tells that the first is E6 97 A5 and
    // the second 93 FA.
    struct Row {
        const char* name;
        std::string bytes;
        std::string shown;
        std::u32string edited;
        std::string mapped;
    } rows[] = {
        {"a stray byte in the last folder, End + Enter", "/tmp/dir\xE9", "/tmp/dir\\xE9", U"/tmp/dir\\xE9",
         "/tmp/dir\xE9"},
        {"a sub-folder typed after it", "/tmp/dir\xE9", "/tmp/dir\\xE9", U"/tmp/dir\\xE9/sub", "/tmp/dir\xE9/sub"},
        {"a Shift_JIS folder below a UTF-8 one", "/\xE6\x97\xA5/\x93\xfa", "/\xE6\x97\xA5/\xE6\x97\xA5",
         U"/\u65E5/\u65E5/x", "/\xE6\x97\xA5/\x93\xfa/x"},
        {"an upper folder renamed in the text", "/a\xE9/b\xFF", "/a\\xE9/b\\xFF", U"/c\\xE9/b\\xFF", "/c\xE9/b\xFF"},
        {"the root", "/", "/", U"/", "/"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ShownPathText(r.bytes), r.shown);
        // Added components such as "/sub" have no old bytes to reuse, while a renamed folder keeps
        // its stray byte: "/a\xE9" edited to "/c\xE9" still ends in E9.
        EXPECT_EQ(EditedPath(r.bytes, r.edited), r.mapped);
    }
}

}  // namespace
}  // namespace dorvane
