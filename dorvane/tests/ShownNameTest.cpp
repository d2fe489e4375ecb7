#include "ShownName.h"

#include "Utf8Text.h"

#include <gtest/gtest.h>

namespace dorvane {
namespace {

TEST(ShownNameTest, NamesShowWithoutLosingABytesPlace) {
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
        std::string renamed;
    } rows[] = {
        {"a letter before a stray byte", "latin\xE9.txt", U"Xlatin\\xE9.txt", "Xlatin\xE9.txt"},
        {"the extension after a stray byte", "latin\xE9.txt", U"latin\\xE9.bak", "latin\xE9.bak"},
        {"the stray byte itself typed over", "latin\xE9.txt", U"latine.txt", "latine.txt"},
        {"a letter inside a Shift_JIS name", "sjis_\x93\xfa\x96\x7b.txt", U"sjis_\u65E5\u672C2.txt",
         "sjis_\x93\xfa\x96\x7b" "2.txt"},
        {"a kanji typed into a Shift_JIS name", "\x93\xfa.txt", U"\u65E5\u672C.txt", "\x93\xfa\xE6\x9C\xAC.txt"},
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
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(RenamedName(r.bytes, r.edited), r.renamed);
    }
}

TEST(ShownNameTest, PathsShowComponentByComponentAndMapBack) {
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
        EXPECT_EQ(EditedPath(r.bytes, r.edited), r.mapped);
    }
}

}  // namespace
}  // namespace dorvane
