// UTF-8 helpers for names on screen: decoding to code points, encoding back, and the
// simple case folding the file manager uses to compare and match names.
//
// Leaves out: full Unicode case mapping. Folding covers ASCII, Latin-1, Greek and
// Cyrillic, which is what file names in practice need; other scripts compare as they
// stand. Bytes that are not valid UTF-8 decode one by one as U+DC80..U+DCFF, so a
// broken name still round-trips and still matches itself.
#pragma once

#include <string>
#include <string_view>

namespace dorvane {

std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

char32_t FoldUpper(char32_t c);
char32_t FoldLower(char32_t c);
std::string LowerUtf8(std::string_view text);

// The code points folded to lower case: comparing two of these is the case-insensitive
// part of CompareNoCase, for sorting many names with each folded once.
std::u32string FoldedNoCase(std::string_view text);
// Negative, 0 or positive: case-insensitive first, then by bytes so the order is total.
int CompareNoCase(std::string_view a, std::string_view b);

}  // namespace dorvane
