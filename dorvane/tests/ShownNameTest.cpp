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

}  // namespace
}  // namespace dorvane
