/*
 * Turns file bytes into the editor's text and back. On loading, ForEncoding settles the encoding
 * and drops the byte-order mark, then the text is cut at its first NUL, converted, and given CR LF
 * ends last. What the converted text can no longer tell (spellings, JIS forms, katakana under an
 * escape) is noted in LoadedDocument, and the caller passes it back to EncodeDocument. Saving runs
 * the other way round: line ends are thinned first, then the text is converted. Both directions
 * gather losses through Convert, and LossWarning words the result of a save.
 */
#include "DocumentFile.h"

#include "CharCodes.h"
#include "ChooseEncoding.h"
#include "DetectEncoding.h"
#include "EucConverters.h"
#include "JisConverters.h"
#include "SettingsList.h"
#include "UnicodeConverters.h"

#include <algorithm>

namespace qelmora {

namespace {

// Runs a one-pass converter and adds what it replaced to the flag.
template <typename In, typename Fn>
auto Convert(const In& in, Fn convert, bool& lossy) {
    // The converter gets a flag of its own, so whatever it writes there cannot clear a loss noted
    // earlier.
    bool replaced = false;
    auto out = convert(in, &replaced);
    lossy = lossy || replaced;
    return out;
}

// Measures, then converts into the measured size + 4, as the pointer converters ask.
template <typename Out, typename In, typename Fn>
std::basic_string<Out> Measured(const In* in, Fn convert) {
    // The first call, with no output and size 0, only measures; the second returns the length that
    // out is trimmed to. The input is passed without a length, so it ends at its first NUL.
    const std::ptrdiff_t n = convert(nullptr, in, 0, nullptr);
    std::basic_string<Out> out(size_t(n + 4), Out(0));
    out.resize(size_t(std::max<std::ptrdiff_t>(convert(out.data(), in, n + 4, nullptr), 0)));
    return out;
}

std::u16string Utf16Units(std::string_view bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    // Low byte first: 0x42 0x30 gives 0x3042. The uint8_t casts keep bytes from 0x80 up from being
    // sign-extended. An odd last byte is left out by the division above.
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
    return units;
}

std::string SwappedUnits(std::string_view bytes) {
    std::string swapped(bytes);
    // An odd last byte stays in place, so the size stays odd and DecodeDocument still sees the cut
    // unit.
    for (size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
    return swapped;
}

// Both UTF-16 byte orders share one name, so ForEncoding keeps the code as well to know whether to
// swap. An unknown code gives "", and DecodeDocument then takes the bytes unconverted.
std::string EncodingName(int code) {
    switch (code) {
    case encoding::kEncodingJis: return "JIS";
    case encoding::kEncodingSjis: return "SJIS";
    case encoding::kEncodingEuc: return "EUC";
    case encoding::kEncodingUtf16:
    case encoding::kEncodingUtf16Be: return "Unicode";
    case encoding::kEncodingUtf8: return "UTF8";
    default: return "";
    }
}

// The bytes the converters read. An empty encoding is detected first. A
// byte-order mark of the encoding is dropped, never shown as "?", for a forced
// encoding too; big-endian UTF-16, marked or found by where its zero bytes
// stand, is swapped to little-endian (and saved so).
std::string ForEncoding(std::string_view bytes, std::string& encoding) {
    // Stays 0 when the encoding is forced; the unmarked UTF-16 case below then runs the detection
    // just to learn the byte order.
    int code = 0;
    if (encoding.empty()) {
        code = encoding::ChooseEncoding(bytes);
        encoding = EncodingName(code);
    }
    if (encoding == "UTF8" && bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
    if (encoding == "Unicode") {
        if (bytes.starts_with("\xFF\xFE")) return std::string(bytes.substr(2));
        if (bytes.starts_with("\xFE\xFF")) return SwappedUnits(bytes.substr(2));
        if ((code != 0 ? code : encoding::ChooseEncoding(bytes)) == encoding::kEncodingUtf16Be)
            return SwappedUnits(bytes);
    }
    return std::string(bytes);
}

// The text control keeps CR LF; files may have any of the three line ends.
std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            // Takes the LF of a CR LF along with its CR, or the pair would become two line ends.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\r\n";
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// Steps by whole characters, so a trail byte between 0xA1 and 0xDF is not taken for katakana.
bool HasHalfwidthKana(const std::string& sjis) {
    int length = 1;
    for (const char* p = sjis.c_str(); *p; p += length) {
        const unsigned code = encoding::ReadSjisCharRaw(p, &length);
        if (code >= 0xA1 && code <= 0xDF) return true;
    }
    return false;
}

// Cuts at the first NUL; where it stood, when there was one.
std::optional<size_t> CutAtNul(std::string& text) {
    size_t nul = text.find('\0');
    if (nul == std::string::npos) return std::nullopt;
    text.resize(nul);
    return nul;
}

}  // namespace

bool IsEncodingName(std::string_view name) {
    return std::find(std::begin(kEncodingNames), std::end(kEncodingNames), name) != std::end(kEncodingNames);
}

// The encoding stays empty, and a NUL is the one thing that marks this load as lossy.
LoadedDocument RawDocument(std::string_view fileBytes) {
    LoadedDocument doc;
    doc.text = std::string(fileBytes);
    doc.bytesRead = CutAtNul(doc.text);
    doc.lossy = doc.bytesRead.has_value();
    doc.text = WithCrLf(doc.text);
    return doc;
}

LoadedDocument DecodeDocument(std::string_view fileBytes, const std::string& forcedEncoding) {
    LoadedDocument doc;
    // An unknown name leaves the encoding empty, which makes ForEncoding detect it and fill it in.
    if (IsEncodingName(forcedEncoding)) doc.encoding = forcedEncoding;
    std::string bytes = ForEncoding(fileBytes, doc.encoding);
    // A byte-order mark was read too.
    const size_t skipped = fileBytes.size() - bytes.size();
    bool lossy = false;
    if (doc.encoding == "Unicode") {
        // A cut copy's last odd byte belongs to no unit.
        lossy = bytes.size() % 2 != 0;
        std::u16string units = Utf16Units(bytes);
        if (size_t nul = units.find(u'\0'); nul != std::u16string::npos) {
            units.resize(nul);
            // Counted in file bytes: with a two-byte mark and the NUL at unit 5, this is 2 + 10 =
            // 12.
            doc.bytesRead = skipped + 2 * nul;
            lossy = true;
        }
        // Taken from the units, because two spellings of one cell are the same once converted to
        // Shift_JIS.
        doc.spellings = FindCellSpellings(units);
        // The converter drops a mark at the start: a second one would go unseen.
        lossy = lossy || units.starts_with(u'\uFEFF');
        doc.text = Convert(units, encoding::Utf16ToSjisText, lossy);
    } else {
        if (std::optional<size_t> nul = CutAtNul(bytes)) {
            doc.bytesRead = skipped + *nul;
            lossy = true;
        }
        encoding::CellForms& forms = doc.spellings.forms;
        if (doc.encoding == "JIS") {
            // Searched after the cut at the NUL, so an escape beyond the text's end does not
            // count.
            doc.jisKana = bytes.find("\x1B(I") != std::string::npos;
            doc.text = Convert(bytes, [&](const std::string& in, bool* replaced) {
                return encoding::JisToSjisText(in, replaced, &forms);
            }, lossy);
            // Must follow the conversion, which fills forms.
            doc.jis0212 = forms.uses(encoding::CellForm::Jis0212);
        } else if (doc.encoding == "EUC") {
            doc.text = Convert(bytes, [&](const std::string& in, bool* replaced) {
                return encoding::EucToSjisText(in, replaced, &forms);
            }, lossy);
            doc.jis0212 = forms.uses(encoding::CellForm::Jis0212);
        } else if (doc.encoding == "UTF8") {
            // The text is converted twice: here to UTF-16 for the spellings alone, with no loss
            // reported, and below to Shift_JIS, where replacements are counted.
            doc.spellings = FindCellSpellings(Measured<char16_t>(bytes.c_str(), encoding::Utf8ToUtf16));
            // The converter drops a mark at the start: a second one would go unseen.
            lossy = lossy || bytes.starts_with("\xEF\xBB\xBF");
            doc.text = Convert(bytes, encoding::Utf8ToSjisText, lossy);
        } else {
            doc.text = std::move(bytes);
        }
    }
    // Done after the conversion, so one routine on 8-bit text serves UTF-16 files as well.
    doc.text = WithCrLf(doc.text);
    doc.lossy = lossy;
    return doc;
}

EncodedDocument EncodeDocument(std::string_view text, const std::string& encoding, const std::string& lineEnds,
                               bool jisKana, const CellSpellings& spellings, bool jis0212) {
    // Dropping one half of each pair relies on the text holding CR LF throughout: a lone LF would
    // vanish under "Mac", a lone CR under "Unix".
    std::string sjis(text);
    if (lineEnds == "Unix")
        std::erase(sjis, '\r');
    else if (lineEnds == "Mac")
        std::erase(sjis, '\n');
    EncodedDocument out;
    const auto toJis = [&](const std::string& in, bool* replaced) {
        return encoding::SjisToJisText(in, jisKana, replaced, jis0212, &spellings.forms);
    };
    const auto toEuc = [&](const std::string& in, bool* replaced) {
        return encoding::SjisToEucText(in, replaced, jis0212, &spellings.forms);
    };
    if (encoding == "JIS") {
        out.bytes = Convert(sjis, toJis, out.lossy);
        // What the form that keeps katakana would lose is lost beside the folding.
        if (!jisKana && out.lossy && HasHalfwidthKana(sjis)) {
            out.kanaFolded = true;
            // A dry run without output: only its loss flag is wanted. If half-width katakana were
            // the sole loss, otherLost stays false.
            encoding::SjisToJisKana(nullptr, sjis.c_str(), 0, &out.otherLost);
        }
    } else if (encoding == "EUC") {
        out.bytes = Convert(sjis, toEuc, out.lossy);
    } else if (encoding == "UTF8" && spellings.used.empty()) {
        // With no spellings to restore, the direct converter will do. Otherwise the text goes
        // through UTF-16, where Respell can put the file's own code points back before the bytes
        // are made.
        out.bytes = Convert(sjis, encoding::SjisToUtf8Text, out.lossy);
    } else if (encoding == "UTF8") {
        std::u16string units = Convert(sjis, encoding::SjisToUtf16Text, out.lossy);
        Respell(units, spellings);
        out.bytes = Measured<char>(units.c_str(), encoding::Utf16ToUtf8);
    } else if (encoding == "Unicode") {
        std::u16string units = Convert(sjis, encoding::SjisToUtf16Text, out.lossy);
        Respell(units, spellings);
        out.bytes.reserve(units.size() * 2);
        for (char16_t u : units) {
            out.bytes += char(u & 0xFF);
            out.bytes += char(u >> 8);
        }
    } else {
        // SJIS and unknown names: the text goes out as it is, and lossy stays false.
        out.bytes = std::move(sjis);
    }
    if (!out.kanaFolded) out.otherLost = out.lossy;
    return out;
}

// Does not look at lossy: the last sentence is returned for a save without loss too, so ask only
// after a lossy one.
std::string LossWarning(const EncodedDocument& out, const std::string& encoding) {
    if (out.kanaFolded && out.otherLost)
        return "Some characters cannot be written in " + encoding +
               ": half-width katakana become full-width, the others become \"?\".";
    if (out.kanaFolded) return "In " + encoding + " half-width katakana become full-width.";
    return "Some characters cannot be written in " + encoding + " and become \"?\".";
}

}  // namespace qelmora

#include "AtomicFile.h"

namespace qelmora {

bool WriteEncodedFile(const std::filesystem::path& path, const std::string& encoding, std::string_view text,
                      const platform::SettingsList& settings, std::string* error) {
    // The key is for example "RetcodeEUC". The remaining arguments keep their defaults, so JIS
    // folds half-width katakana and no spellings are restored. This call stands outside the try:
    // only exceptions from the write become false.
    EncodedDocument out = EncodeDocument(text, encoding, settings.value("Retcode" + encoding));
    try {
        platform::WriteFileAtomic(path, out.bytes);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

}  // namespace qelmora
