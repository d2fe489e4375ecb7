// The converter works on Shift_JIS text, what the MSX shows. A source (or rule file)
// is read as the editor reads it, through the suite's detection and converters
// (SourceToSjis.h): UTF-8 from a Linux editor, EUC-JP, JIS and UTF-16 become
// Shift_JIS first, so no byte of another encoding is taken for a Shift_JIS
// character (the trail byte of a UTF-8 "ト" would eat the "*" of "*/"). A
// byte-order mark is dropped. Shift_JIS and plain ASCII texts pass unchanged.
//
//   std::string sjis = SourceAsSjis(fileBytes, "game.bas");  // throws BasicConvertError
#pragma once

#include <string>
#include <string_view>

namespace brakel {

// A character without a Shift_JIS form is a BasicConvertError naming the file, the
// line (counted from firstLine) and the character.
std::string SourceAsSjis(std::string_view text, const std::string& name, int firstLine = 1);

// A piece of Shift_JIS source as UTF-8, for messages (never as mojibake).
std::string SjisForMessage(std::string_view sjis);

}  // namespace brakel
