// A source file's bytes as the Shift_JIS text the MSX tools work on, read as the
// editor reads a file: ChooseEncoding's answer (a byte-order mark decides and is
// dropped), then the suite's converters. Shift_JIS and ASCII pass unchanged, a
// stray byte from an MSX graphic character included.
//
// A character without a Shift_JIS form is never replaced: the result names the
// line of the first one instead, and the character itself where the source is
// UTF-8 or UTF-16 (for EUC-JP and JIS the line is what a message can show).
// A converted character outside JIS X 0208 (a JIS X 0213 addition such as "é",
// a JIS X 0212 kanji) is refused the same way, named: the target's character
// set has no place for it. A Shift_JIS source is the user's own bytes and is
// not checked.
//
//   SourceSjis s = SourceToSjis(fileBytes);
//   if (s.line != 0) refuse("line " + std::to_string(s.line) + ": " + s.problem);
#pragma once

#include <string>
#include <string_view>

namespace encoding {

struct SourceSjis {
    std::string sjis;     // the text, when line is 0
    int line = 0;         // the line (from 1) of the first character without a Shift_JIS form
    std::string problem;  // what is wrong there, in UTF-8
};

// target: what reads the text, as a refusal names it ("the MSX", "DarkBASIC Pro").
SourceSjis SourceToSjis(std::string_view file, std::string_view target = "the MSX");

}  // namespace encoding
