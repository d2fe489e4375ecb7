// A file name as the list shows it, and a rename that changes only what the user typed.
//
// Names are bytes. One that is well-formed UTF-8 shows as it is; one whose bytes are
// valid Shift_JIS (names from Japanese archives) shows decoded; any other shows its
// UTF-8 parts as they are and each byte that is no character as "\xHH". Each shown
// character remembers the bytes it came from, so the text a user edits maps back:
// what is left as it was keeps its own bytes, only the typed middle is new (UTF-8).
//
//   ShowName("latin\xE9.txt").text == "latin\\xE9.txt"
//   RenamedName("latin\xE9.txt", U"Xlatin\\xE9.txt") == "Xlatin\xE9.txt"
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane {

struct ShownName {
    struct Piece {
        std::u32string shown;  // one character, or the four of "\xHH"
        size_t byteStart;
        size_t byteLength;
    };
    std::vector<Piece> pieces;
    std::string text;  // UTF-8 of every piece in order
};

ShownName ShowName(std::string_view bytes);
// The text shown for a name (UTF-8).
std::string ShownNameText(std::string_view bytes);
// The bytes of the name after the shown text was edited into `edited`.
std::string RenamedName(std::string_view oldBytes, std::u32string_view edited);

}  // namespace dorvane
