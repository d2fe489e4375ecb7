// A document's file and the editor's text: reading any of the five encodings into
// Shift_JIS with CR LF line ends, and writing Shift_JIS back in the document's
// encoding with that encoding's line ends. Files are written without a byte-order
// mark; UTF-16 is little-endian.
//
// Leaves out: the dialogs and messages around loading and saving (the tab
// controller shows them).
//
// Odd facts the reader needs:
//   - Counting byte patterns cannot tell half-width katakana from EUC-JP pairs or
//     from two-byte UTF-8; ChooseEncoding mends that by whole-text readings.
//   - A byte-order mark decides the encoding and is dropped, never shown as "?".
//   - The text ends at its first NUL, as the text control does; that, and every
//     character the conversion replaced, marks the load as lossy.
//   - The text holds Shift_JIS cells, and some cells have two Unicode spellings:
//     a UTF-8 or UTF-16 load notes the file's own (CellSpellings), its saves pass
//     them back; an EUC-JP or JIS load notes each cell's code or designation
//     (spellings.forms). A file that spells one cell in two ways gets one back:
//     spellings.mixed and spellings.forms.mixed() tell, beside `lossy`.
//
//   LoadedDocument doc = DecodeDocument(bytes, "");        // detect
//   EncodedDocument out = EncodeDocument(doc.text, "EUC", "Unix");
#pragma once

#include "CellSpellings.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qelmora {

inline constexpr const char* kEncodingNames[] = {"SJIS", "EUC", "JIS", "UTF8", "Unicode"};
bool IsEncodingName(std::string_view name);

struct LoadedDocument {
    std::string text;      // Shift_JIS
    std::string encoding;  // the encoding found or forced; "" when the bytes were taken as they are
    bool jisKana = false;  // a JIS file that holds half-width katakana under ESC ( I
    bool jis0212 = false;  // an EUC-JP or JIS file that holds JIS X 0212 characters
    bool lossy = false;    // characters were replaced, or the text was cut at a NUL
    // Where a NUL ended the text: how many bytes of the file came before it.
    std::optional<size_t> bytesRead;
    CellSpellings spellings;  // of a UTF-8 or UTF-16 file
};

// forcedEncoding: an encoding name forces it; anything else detects.
LoadedDocument DecodeDocument(std::string_view fileBytes, const std::string& forcedEncoding);
// Raw bytes: no detection, no conversion (the editor's Shift_JIS-only mode).
LoadedDocument RawDocument(std::string_view fileBytes);

struct EncodedDocument {
    std::string bytes;
    bool lossy = false;       // some character has no form in the encoding
    bool kanaFolded = false;  // of those, half-width katakana became full-width (JIS)
    bool otherLost = false;   // of those, characters other than half-width katakana became "?"
};

// text: Shift_JIS with CR LF. lineEnds: "Unix" LF, "Mac" CR, anything else CR LF.
// jisKana: JIS keeps half-width katakana under ESC ( I instead of folding them.
// spellings: UTF-8 and UTF-16 write these code points for the cells that two reach.
// jis0212: EUC-JP and JIS write the characters JIS X 0212 has in JIS X 0212, as
// the file had them (readers of EUC-JP know no JIS X 0213).
EncodedDocument EncodeDocument(std::string_view text, const std::string& encoding,
                               const std::string& lineEnds, bool jisKana = false,
                               const CellSpellings& spellings = {}, bool jis0212 = false);
// The sentence that tells what a lossy save does to the text.
std::string LossWarning(const EncodedDocument& out, const std::string& encoding);

}  // namespace qelmora

namespace platform {
class SettingsList;
}

namespace qelmora {

// Encodes the text with the line ends that `Retcode` + encoding asks for and writes
// it atomically. False with the reason in *error when the file could not be written;
// the old file is then untouched. Characters without a form in the encoding become
// "?" here: callers that must not lose text check EncodeDocument first.
bool WriteEncodedFile(const std::filesystem::path& path, const std::string& encoding,
                      std::string_view text, const platform::SettingsList& settings,
                      std::string* error = nullptr);

}  // namespace qelmora
