// A file name or path as the window shows it, and an edit that changes only what the
// user typed.
//
// Names are bytes. One that is well-formed UTF-8 shows as it is; one whose bytes are
// valid Shift_JIS (names from Japanese archives) shows decoded; any other shows its
// UTF-8 parts as they are and each byte that is no character as "\xHH". A path shows
// one component at a time, so a Shift_JIS folder below UTF-8 ones shows decoded and
// the others stay as they are. Each shown character remembers the bytes it came from,
// so the text a user edits maps back: every piece the user left in place, wherever the
// edit happened, keeps its own bytes; only typed text is new. Typed text takes the
// name's own encoding: Shift_JIS in a name shown from Shift_JIS, where the character
// has a form there that reads back as the same character, else UTF-8; so a name is
// never left in two encodings unless the caller asked for it.
//
// The edited text is lined up with the old pieces as a longest common subsequence of
// whole pieces (a "\xHH" piece counts only when all four characters are still there,
// side by side), over the whole name: a plain "\" beside a "\xHH" piece can read
// either way, and only the whole table picks the reading that keeps most. Only for
// text far longer than a name (a path of thousands of characters) are the pieces left
// at both ends taken off first, so the table covers the edited middle.
//
//   ShowName("latin\xE9.txt").text == "latin\\xE9.txt"
//   RenamedName("latin\xE9.txt", U"Ylatin\\xE9.md") == "Ylatin\xE9.md"
//   EditedPath("/tmp/dir\xE9", U"/tmp/dir\\xE9/sub") == "/tmp/dir\xE9/sub"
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
    bool sjis = false;  // the bytes were read as Shift_JIS
};

ShownName ShowName(std::string_view bytes);
// The text shown for a name (UTF-8).
std::string ShownNameText(std::string_view bytes);
// The bytes of the name after the shown text was edited into `edited`. A typed
// character that the name's encoding cannot hold is written in UTF-8, and the first
// such character is put in *unencodable (0 when there is none): the caller asks
// before it uses such a name.
std::string RenamedName(std::string_view oldBytes, std::u32string_view edited, char32_t* unencodable = nullptr);
// The edited name, all of it, in UTF-8: the answer when the user would rather change
// a Shift_JIS name's encoding than lose a typed character.
std::string RenamedNameUtf8(std::u32string_view edited);

// A path, "/" by "/", each component shown as ShowName shows a name.
ShownName ShowPath(std::string_view bytes);
std::string ShownPathText(std::string_view bytes);
// The bytes of the path after its shown text was edited into `edited`.
std::string EditedPath(std::string_view oldBytes, std::u32string_view edited);

}  // namespace dorvane
