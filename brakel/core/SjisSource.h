// The converter works on Shift_JIS text, what the MSX shows. A source (or rule file)
// that is valid UTF-8 and holds non-ASCII characters comes from an editor that keeps
// UTF-8 documents in UTF-8: stepping through it as Shift_JIS would let a UTF-8 byte
// swallow the next character (the trail byte of "ト" eats the "*" of "*/"), so it is
// converted to Shift_JIS first, through the suite's encoders. A byte-order mark is
// dropped. Shift_JIS and plain ASCII texts pass unchanged.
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
