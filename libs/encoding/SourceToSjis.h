// A source file's bytes as the Shift_JIS text a build tool works on, read as the
// editor reads a file: ChooseEncoding's answer (a byte-order mark decides and is
// dropped), then the suite's converters.
//
// What passes is decided by what reads the result, whatever the file's encoding:
//   - the MSX (JisX0208): its kanji ROM holds JIS X 0208 and nothing else. ASCII,
//     half-width katakana and the JIS X 0208 cells pass; a JIS X 0213 addition
//     ("é" 85 7E, the NEC row 13 "①" 87 40) or plane-2 kanji ("丂" F0 41) is
//     refused, also when the file is Shift_JIS. A single byte that begins no
//     character passes as it is (a stray byte of an MSX graphic character).
//   - the Windows compilers (Cp932: DarkBASIC Pro, AGK on Japanese Windows): the
//     text becomes CP932, which holds the NEC row 13 and the IBM extensions ("①",
//     "髙") besides JIS X 0208. A character CP932 lacks ("é", "丂", an emoji) is
//     refused, as is a Shift_JIS file's cell that CP932 leaves unassigned or to
//     user-defined characters (F0 40 to F9 FC). A Shift_JIS file's other bytes pass
//     unchanged: they are what the compiler reads.
//
// Nothing is ever replaced: a refusal names the line of the first such character,
// and the character itself where it can (for EUC-JP and JIS a character without a
// Shift_JIS-2004 form is shown as "?" in its line).
//
//   SourceSjis s = SourceToSjis(fileBytes);                     // for the MSX
//   SourceSjis t = SourceToSjis(fileBytes, {"AGK", CharacterSet::Cp932});
//   if (s.line != 0) refuse("line " + std::to_string(s.line) + ": " + s.problem);
#pragma once

#include <string>
#include <string_view>

namespace encoding {

struct SourceSjis {
    std::string sjis;     // the text, when line is 0
    int line = 0;         // the line (from 1) of the first character the target cannot read
    std::string problem;  // what is wrong there, in UTF-8
};

enum class CharacterSet { JisX0208, Cp932 };

struct SourceTarget {
    std::string_view name;  // as a refusal names it ("the MSX", "DarkBASIC Pro")
    CharacterSet set;
};

inline constexpr SourceTarget kMsxTarget{"the MSX", CharacterSet::JisX0208};

SourceSjis SourceToSjis(std::string_view file, SourceTarget target = kMsxTarget);

// A text made for the Windows compilers, for a window that shows it: each cell as
// CP932 reads it ("髙" for FB FC, which Shift_JIS-2004 reads as another kanji); a
// byte or cell CP932 leaves empty as the lossless Shift_JIS mapping shows it.
std::u16string Cp932ToUtf16(std::string_view cp932);
// Back, for lengths and searches: each character in the bytes Windows writes for it,
// else in its Shift_JIS-2004 form, so that every character above keeps its length.
std::string Utf16ToCp932(std::u16string_view text);

}  // namespace encoding
