// Costs of the three whole-text readings; see ReadingCost.h.
#include "ReadingCost.h"

#include "AsciiRun.h"
#include "CharCodes.h"
#include "DetectionModel.h"
#include "EncodingTables.h"

#include <algorithm>

namespace encoding {

namespace {

using Bytes = std::basic_string_view<unsigned char>;

// A character outside JIS X 0208 and its additions (UTF-8 only): a Latin
// letter with an accent is plausible beside ASCII letters, anything else rare.
constexpr long kLatinCost = 4 * 15;
constexpr long kLatinInWordCost = 4 * 9;
constexpr long kForeignCost = 4 * 20;

bool isKana(unsigned char b)
{
    return b >= 0xA1 && b <= 0xDF;
}

bool isEucByte(unsigned char b)
{
    return b >= 0xA1 && b <= 0xFE;
}

bool isAsciiLetter(unsigned char b)
{
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// The ASCII bytes from i on (at least the one at i), which every reading takes alike.
std::size_t asciiRun(Bytes s, std::size_t i)
{
    const auto* p = reinterpret_cast<const char*>(s.data());
    return std::max<std::size_t>(AsciiRunLength(p + i, p + s.size()), 1);
}

// A word of one kanji or two kana standing alone: a common word costs so much
// less, two kana that are none so much more (they are likelier a kanji read a
// byte at a time).
constexpr long kShortWordWeight = 4 * 4;

bool hasBit(const uint8_t* bits, int index)
{
    return (bits[index / 8] >> (index % 8) & 1) != 0;
}

// Half-width katakana as words.
class KanaChain {
public:
    long cost(unsigned char kana)
    {
        const int k = kana - 0xA1;
        const long c = m_previous < 0 ? KanaStartCost[k] : KanaNextCost[m_previous][k];
        if (m_length++ == 0)
            m_first = k;
        m_previous = k;
        return c;
    }
    // The word ends at any other character and at the end of the text.
    long end()
    {
        long c = m_previous < 0 ? 0 : KanaEndCost[m_previous];
        if (m_length == 2)
            c += hasBit(ShortKanaWords, m_first * 63 + m_previous) ? -std::min(c, kShortWordWeight) : kShortWordWeight;
        m_previous = -1;
        m_length = 0;
        return c;
    }

private:
    int m_previous = -1;
    int m_first = -1;
    int m_length = 0;
};

// A kanji beside the one before costs less when the two make a common word: the
// second is all but sure once the first is there.
constexpr long kCommonPairBonus = 4 * 8;

// Kanji start at row 16 (lead byte 0x88, trail 0x9F); two rows to a lead byte.
constexpr int kFirstKanji = 7 * 188 + 0x9F - 0x41;

// Double-byte cells; kanji one after another make a run, which any other
// character ends.
class CellRun {
public:
    long cost(unsigned sjis)
    {
        const int index = sjisCellIndex(sjis);
        if (index < 0)
            return end() + kErrorCost;
        if (index < kFirstKanji)
            return end() + CellCost[index];
        long c = CellCost[index];
        if (m_length > 0
            && std::binary_search(KanjiPairs, KanjiPairs + KanjiPairCount,
                static_cast<uint32_t>(m_previous) << 16 | static_cast<uint32_t>(index)))
            c -= std::min(c, kCommonPairBonus);
        ++m_length;
        m_previous = index;
        return c;
    }
    // What the run adds as it ends: a kanji alone that is a common word is likelier.
    long end()
    {
        const long c = m_length == 1 && hasBit(SingleKanjiWords, m_previous) ? -kShortWordWeight : 0;
        m_length = 0;
        return c;
    }

private:
    int m_previous = -1;
    int m_length = 0;
};

// Length of the well-formed UTF-8 sequence at i (1 for ASCII), 0 when malformed.
int utf8Length(Bytes s, std::size_t i)
{
    const unsigned char b = s[i];
    if (b < 0x80)
        return 1;
    int need;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2;
        lo = b == 0xE0 ? 0xA0 : 0x80;
        hi = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3;
        lo = b == 0xF0 ? 0x90 : 0x80;
        hi = b == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + static_cast<std::size_t>(need) >= s.size())
        return 0;
    for (int k = 1; k <= need; ++k) {
        const unsigned char c = s[i + static_cast<std::size_t>(k)];
        if (c < lo || c > hi)
            return 0;
        lo = 0x80;
        hi = 0xBF;
    }
    return need + 1;
}

}  // namespace

ReadingCost SjisReadingCost(Bytes s)
{
    ReadingCost r;
    KanaChain chain;
    CellRun run;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char b = s[i];
        if (b != 0 && b < 0x80) {
            r.cost += chain.end();
            r.cost += run.end();
            i += asciiRun(s, i) - 1;
            continue;
        }
        if (isKana(b)) {
            r.cost += run.end();
            r.addCharacter(chain.cost(b));
            continue;
        }
        r.cost += chain.end();
        if (isSjisLead(b) && i + 1 < s.size() && isSjisTrail(s[i + 1])) {
            r.addCharacter(run.cost(b * 256u + s[i + 1]));
            ++i;
        } else {
            r.cost += run.end();
            r.addError();  // a NUL, a lone lead byte or a byte no character starts
        }
    }
    r.cost += chain.end() + run.end();
    return r;
}

ReadingCost EucReadingCost(Bytes s)
{
    ReadingCost r;
    KanaChain chain;
    CellRun run;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char b = s[i];
        if (b == 0x8E && i + 1 < s.size() && isKana(s[i + 1])) {
            r.cost += run.end();
            r.addCharacter(chain.cost(s[i + 1]));
            ++i;
            continue;
        }
        r.cost += chain.end();
        if (isEucByte(b) && i + 1 < s.size() && isEucByte(s[i + 1])) {
            r.addCharacter(run.cost(JisToSjisCode((b & 0x7Fu) * 256 + (s[i + 1] & 0x7Fu), 1)));
            ++i;
            continue;
        }
        r.cost += run.end();
        if (b != 0 && b < 0x80) {
            i += asciiRun(s, i) - 1;
            continue;
        }
        if (b == 0x8F && i + 2 < s.size() && isEucByte(s[i + 1]) && isEucByte(s[i + 2])) {
            // Plane 2 or JIS X 0212: rare either way.
            r.addCharacter(kForeignCost);
            i += 2;
        } else {
            r.addError();
        }
    }
    r.cost += chain.end() + run.end();
    return r;
}

ReadingCost Utf8ReadingCost(Bytes s)
{
    ReadingCost r;
    KanaChain chain;
    CellRun run;
    for (std::size_t i = 0; i < s.size();) {
        const int n = utf8Length(s, i);
        if (n == 0 || s[i] == 0) {
            r.cost += chain.end();
            r.cost += run.end();
            r.addError();
            ++i;
            continue;
        }
        const std::size_t next = i + static_cast<std::size_t>(n);
        if (n == 1) {
            r.cost += chain.end();
            r.cost += run.end();
            i += asciiRun(s, i);
            continue;
        }
        ++r.characters;
        char32_t cp = s[i] & (0xFF >> (n + 1));
        for (int k = 1; k < n; ++k)
            cp = cp << 6 | (s[i + static_cast<std::size_t>(k)] & 0x3Fu);
        const unsigned sjis = cp <= 0xFFFF ? Ucs2ToSjis(cp) : 0;
        if (sjis >= 0xA1 && sjis <= 0xDF) {
            r.cost += run.end();
            r.cost += chain.cost(static_cast<unsigned char>(sjis));
            i = next;
            continue;
        }
        r.cost += chain.end();
        if (cp >= 0xA0 && cp <= 0x24F) {
            r.cost += run.end();
            // JIS X 0213 has many of these letters, but as rare cells.
            const bool inWord = (i > 0 && isAsciiLetter(s[i - 1])) || (next < s.size() && isAsciiLetter(s[next]));
            const long latin = (cp <= 0xFF ? 0 : 4 * 4) + (inWord ? kLatinInWordCost : kLatinCost);
            r.cost += sjis >= 0x8140 ? std::min(latin, CellRun().cost(sjis)) : latin;
        } else if (sjis >= 0x8140) {
            r.cost += run.cost(sjis);
        } else {
            r.cost += run.end();
            r.cost += kForeignCost;
        }
        i = next;
    }
    r.cost += chain.end() + run.end();
    return r;
}

}  // namespace encoding
