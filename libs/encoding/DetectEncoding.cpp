// One counting pass over the bytes; see DetectEncoding.h for the result codes.
#include "DetectEncoding.h"

namespace encoding {

namespace {

bool isBase64Letter(unsigned char b)
{
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '+'
        || b == '/';
}

bool isSjisLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isSjisTrailByte(unsigned char b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

bool isEucByte(unsigned char b)
{
    return b >= 0xA1 && b <= 0xFE;
}

// available: how many bytes of data may be read; bytes past it read as 0.
int detect(const unsigned char* data, std::ptrdiff_t available, std::ptrdiff_t len)
{
    if (len < 2)
        return kEncodingUndecided;
    // Reads past `available` give 0, which matches no lead, trail or continuation test, so the
    // look-ahead below needs no bounds checks of its own.
    auto at = [&](std::ptrdiff_t i) -> unsigned char { return i < available ? data[i] : 0; };

    long escapes = 0, utf8 = 0, sjis = 0, euc = 0, lineEnds = 0;
    bool nul = false, highOdd = false, sPair = false, cPair = false, inRun = false;
    int u8skip = 0;
    bool sevenBit = true, base64 = true;

    for (std::ptrdiff_t i = 0; i <= len - 2; ++i) {
        const unsigned char b = at(i);
        const unsigned char b1 = at(i + 1);
        const bool even = (i & 1) == 0;
        if (even && b == 0 && b1 == 0)
            return kEncodingBinary;
        if (b == 0)
            nul = true;
        if (b > 0x80)
            sevenBit = false;
        // A CR or LF with a zero byte after it, at an even offset, is a little-endian UTF-16 line
        // end. A byte 0xA0..0xF7 at an odd offset would be the high byte of a unit such as 0xA4xx,
        // outside kana (0x30xx) and the common kanji (0x4E00..0x9FFF), and vetoes UTF-16 at the
        // end.
        if (even && (b == '\r' || b == '\n') && b1 == 0)
            ++lineEnds;
        else if (!even && b >= 0xA0 && b <= 0xF7)
            highOdd = true;
        if (!nul && sevenBit && base64) {
            if (!inRun && b == '+')
                inRun = true;
            else if (inRun && b == '-')
                inRun = false;
            else if (inRun)
                base64 = isBase64Letter(b);
        }
        // After a NUL only UTF-16 and binary remain possible, so the pass goes on just for line
        // ends, high odd bytes and a 0x0000 unit.
        if (nul)
            continue;
        const unsigned char b2 = at(i + 2);
        if (b == 0x1B && b1 == '$'
            && (b2 == '@' || b2 == 'B' || (b2 == '(' && (at(i + 3) == 'O' || at(i + 3) == 'P')))) {
            ++escapes;
            continue;
        }
        // Tested before the pairs, and both continuation bytes are skipped: E3 81 82 counts once
        // as UTF-8, and its 81 82 never counts as a Shift_JIS pair.
        if (u8skip == 0 && (b & 0xC0) == 0xC0 && (b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
            ++utf8;
            u8skip = 2;
            continue;
        }
        if (u8skip > 0) {
            --u8skip;
            continue;
        }
        // Bytes that fit both pair forms, such as E0 A1, count for Shift_JIS alone. The flag
        // passes over the trail byte, so it cannot start another pair.
        if (!sPair && isSjisLeadByte(b) && isSjisTrailByte(b1)) {
            ++sjis;
            sPair = true;
            continue;
        }
        if (sPair) {
            sPair = false;
            continue;
        }
        if (!cPair && isEucByte(b) && isEucByte(b1))
            ++euc, cPair = true;
        else if (cPair)
            cPair = false;
    }

    // Must precede the NUL test, since each line end counted here contains a NUL.
    if (lineEnds > 0 && !highOdd)
        return kEncodingUtf16;
    if (nul)
        return kEncodingBinary;
    if (escapes > 0)
        return kEncodingJis;
    // The comparisons are strict, so a tie for the largest count falls through to undecided.
    if (utf8 > sjis && utf8 > euc)
        return kEncodingUtf8;
    if (sjis > euc && sjis > utf8)
        return kEncodingSjis;
    if (euc > sjis && euc > utf8)
        return kEncodingEuc;
    if (sjis == 0 && euc == 0 && utf8 == 0)
        return base64 ? kEncodingAsciiBase64 : kEncodingAscii;
    return kEncodingUndecided;
}

}  // namespace

int DetectEncoding(const char* data, std::ptrdiff_t len)
{
    return detect(reinterpret_cast<const unsigned char*>(data), len + 2, len);
}

int DetectEncoding(std::string_view file)
{
    // With len one less than the size, the last start position is size - 3, and a file of one or
    // two bytes is undecided.
    return detect(reinterpret_cast<const unsigned char*>(file.data()),
        static_cast<std::ptrdiff_t>(file.size()), static_cast<std::ptrdiff_t>(file.size()) - 1);
}

}  // namespace encoding
