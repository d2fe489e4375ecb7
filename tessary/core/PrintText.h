// What Text stamps for a typed text: its Shift_JIS bytes, one cell per half-width
// character and two for a double-byte one. A character without a Shift_JIS form
// would become "?" on the map without a word, so such a text is refused instead,
// naming each character the MSX cannot show.
//
//   tessary::PrintBytes p = tessary::PrintTextBytes("SCORE \xF0\x9F\x98\x80");
//   // p.bytes empty, p.problem names U+1F600
#pragma once

#include <string>
#include <string_view>

namespace tessary {

struct PrintBytes {
    std::string bytes;    // what to stamp; empty when refused
    std::string problem;  // empty when every character has a form
};

// utf8: the typed text (malformed sequences count as characters without a form).
PrintBytes PrintTextBytes(std::string_view utf8);

}  // namespace tessary
