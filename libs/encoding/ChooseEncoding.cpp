// Whole-text readings and the weighing between them; see ChooseEncoding.h.
#include "ChooseEncoding.h"

#include "DetectEncoding.h"
#include "ReadingCost.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace encoding {

namespace {

using Bytes = std::basic_string_view<unsigned char>;

Bytes bytesOf(std::string_view text)
{
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

bool hasJisDesignation(std::string_view text)
{
    for (std::string_view seq : {"\x1B$@", "\x1B$B", "\x1B$(O", "\x1B$(P", "\x1B$(Q", "\x1B$(D", "\x1B(I"})
        if (text.find(seq) != std::string_view::npos)
            return true;
    return false;
}

bool looksLikeUtf16(Bytes s, bool bigEndian)
{
    if (s.empty() || s.size() % 2 != 0)
        return false;
    bool highPending = false;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        const unsigned unit = bigEndian ? (s[i] << 8 | s[i + 1]) : (s[i] | s[i + 1] << 8);
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (unit == 0 || (unit < 0x20 && unit != '\t' && unit != '\r' && unit != '\n')
            || (low && !highPending) || (highPending && !low))
            return false;
        highPending = high;
    }
    return !highPending;
}

// Latin letters, digits and line ends put their zero byte second in
// little-endian UTF-16, first in big-endian.
bool zerosLeadUnits(Bytes s)
{
    std::size_t first = 0, second = 0;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        first += s[i] == 0;
        second += s[i + 1] == 0;
    }
    return first > second;
}

// Readings weighed together a piece of this size at a time, and the lead in
// cost (a quarter bit each: 2^1024 to one) that decides before the end.
constexpr std::size_t kPiece = 64 * 1024;
constexpr long kDecisiveLead = 4 * 1024;

// The editor's own encoding is the likelier where the text gives little evidence:
// Shift_JIS weighs as if it cost so much less (quarter bits). In a text without
// any ASCII byte, not even a line end, EUC-JP does, as nkf decides.
constexpr long kPairPrior = 4 * 2;

// Beside a clean reading, a byte that a reading cannot place is stronger
// evidence against it than in a text that no reading takes whole.
constexpr long kErrorBesideClean = 4 * 8;

// How many characters a reading must decode per so many bytes it cannot place.
struct Bar {
    int errors;
    int characters;
};

// The reading of the whole text among UTF-8, Shift_JIS and EUC-JP, 0 for
// none. A reading takes part when it decodes a character from 0x80 up and,
// per `errors` bytes it cannot place (a stray byte from an MSX graphic
// character, a cut), at least `characters` characters. Of those, the
// cheapest reading as Japanese text wins (ReadingCost.h): a clean reading made
// of kana pairs or rare cells loses to a reading with a stray byte that gives
// common kanji and kana. Shift_JIS, the editor's own encoding, starts ahead by
// a little, which decides only a short text that gives little evidence either
// way; and where some reading is clean, each byte another cannot place weighs
// more. Ties go to UTF-8, then Shift_JIS. In a text without any ASCII byte,
// EUC-JP takes Shift_JIS's place in both (as nkf decides).
int bestReading(Bytes s, Bar bar)
{
    struct Reading {
        int code;
        ReadingCost (*cost)(Bytes);
        ReadingCost total;
    };
    Reading readings[] = {
        {kEncodingUtf8, Utf8ReadingCost, {}},
        {kEncodingEuc, EucReadingCost, {}},
        {kEncodingSjis, SjisReadingCost, {}},
    };
    const bool anyAscii = std::any_of(s.begin(), s.end(), [](unsigned char b) { return b < 0x80; });
    const int preferredPair = anyAscii ? kEncodingSjis : kEncodingEuc;
    auto rank = [&](int code) { return code == kEncodingUtf8 ? 0 : code == preferredPair ? 1 : 2; };
    auto takesPart = [&](const ReadingCost& c) {
        return c.characters > 0 && c.errors * bar.characters <= c.characters * bar.errors;
    };
    auto best = [&]() -> const Reading* {
        const bool anyClean = std::any_of(std::begin(readings), std::end(readings),
            [](const Reading& r) { return r.total.characters > 0 && r.total.errors == 0; });
        auto weight = [&](const Reading& r) {
            return r.total.cost - (r.code == preferredPair ? kPairPrior : 0)
                + (anyClean ? r.total.errors * kErrorBesideClean : 0);
        };
        const Reading* found = nullptr;
        for (const Reading& r : readings) {
            if (takesPart(r.total)
                && (!found || weight(r) < weight(*found)
                    || (weight(r) == weight(*found) && rank(r.code) < rank(found->code))))
                found = &r;
        }
        return found;
    };
    // The readings go through the text side by side, a piece at a time, each
    // piece ending at a line end (where every reading is between characters);
    // once one leads all others by far, the rest of a large file cannot turn it.
    for (std::size_t pos = 0; pos < s.size();) {
        std::size_t end = std::min(s.size(), pos + kPiece);
        while (end < s.size() && s[end - 1] != '\n')
            ++end;
        for (Reading& r : readings) {
            r.total.add(r.cost(s.substr(pos, end - pos)));
        }
        pos = end;
        const Reading* leader = best();
        if (leader && std::all_of(std::begin(readings), std::end(readings), [&](const Reading& r) {
                return &r == leader || r.total.cost - leader->total.cost >= kDecisiveLead;
            }))
            break;
    }
    const Reading* winner = best();
    return winner ? winner->code : 0;
}

}  // namespace

bool IsCleanSjis(std::string_view text)
{
    return SjisReadingCost(bytesOf(text)).errors == 0;
}

bool IsCleanEuc(std::string_view text)
{
    return EucReadingCost(bytesOf(text)).errors == 0;
}

bool IsCleanUtf8(std::string_view text)
{
    return Utf8ReadingCost(bytesOf(text)).errors == 0;
}

int ChooseEncoding(std::string_view file)
{
    if (file.starts_with("\xEF\xBB\xBF"))
        return kEncodingUtf8;
    if (file.starts_with("\xFF\xFE") || file.starts_with("\xFE\xFF"))
        return kEncodingUtf16;
    const Bytes s = bytesOf(file);
    // Counting is a pass of its own, so it runs only where its answer is used:
    // in a text without NUL bytes it finds JIS only at a designation and UTF-16
    // never, and a clean reading outranks it.
    if (file.find('\0') != std::string_view::npos) {
        // Counting stops at the first NUL and leaves the last position out, so
        // a UTF-16 text without line breaks can come back as anything.
        const int counted = DetectEncoding(file);
        if (counted == kEncodingUtf16 || counted == kEncodingJis)
            return counted;
        // A stray NUL in an 8-bit text leaves one reading nearly whole; a
        // UTF-16 text read 8 bits at a time breaks at every Latin letter and
        // line end, but a short one may show few errors: the bar is high.
        if (const int nearly = bestReading(s, {1, 8}); nearly != 0)
            return nearly;
        const bool bigEndian = zerosLeadUnits(s);
        if (looksLikeUtf16(s, bigEndian))
            return bigEndian ? kEncodingUtf16Be : kEncodingUtf16;
        return counted;
    }
    // Without NUL bytes a text is UTF-16 only with a byte-order mark: nearly
    // every even-length 8-bit text is a row of valid UTF-16 units.
    if (hasJisDesignation(file))
        return kEncodingJis;
    if (std::none_of(s.begin(), s.end(), [](unsigned char b) { return b >= 0x80; }))
        return DetectEncoding(file);
    // A few stray bytes inside multibyte characters break their neighbours too.
    if (const int reading = bestReading(s, {2, 1}); reading != 0)
        return reading;
    return DetectEncoding(file);
}

}  // namespace encoding
