#!/usr/bin/env python3
"""Writes EncodingTables.cpp, the constant tables of the encoding library.

Run once by hand (python3 generate_tables.py > EncodingTables.cpp); the build
uses the committed output and never runs this script.

Source: Python's shift_jisx0213 codec (JIS X 0213:2000 as Shift_JIS, so the
ten characters added in 2004 stay unassigned, 57 cells in all) and its euc_jp
codec for JIS X 0212. Laid over that source:
  - the code page 932 values of the JIS X 0208 symbols that the two standards
    map differently (0x815F is U+FF3C, never the ASCII backslash);
  - the NEC row-13 values of code page 932 (they agree with the codec);
  - 0xFC5A is U+9B1C, the value JIS X 0213:2004 corrected (the codec keeps
    the 2000 table's U+9B1D);
  - a cell that needs two code points or lies outside the BMP maps to U+30FB
    in the 16-bit table; the real code point of an outside-BMP cell is kept in
    a separate table, and the two code points of a two-code-point cell in
    another, for the converters that carry them;
  - JIS X 0212: the kanji rows through the codec's shift_jisx0213 form, the
    non-kanji rows 0x22, 0x26, 0x27 and 0x29-0x2B through this table's own
    inverse, with 0x2237 read as U+FF5E as glibc reads it (the codec says
    U+007E, which would turn it into the ASCII byte).
"""
import sys
import unicodedata

LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
TRAILS = list(range(0x40, 0x7F)) + list(range(0x80, 0xFD))

CP932_SYMBOLS = {
    0x815C: 0x2015, 0x815F: 0xFF3C, 0x8160: 0xFF5E, 0x8161: 0x2225,
    0x817C: 0xFF0D, 0x8191: 0xFFE0, 0x8192: 0xFFE1, 0x81CA: 0xFFE2,
    0x8740: 0x2460, 0x8754: 0x2160, 0x875F: 0x3349,
}
CORRECTED_2004 = {0xFC5A: 0x9B1C}
JIS0212_ROWS = [0x22, 0x26, 0x27, 0x29, 0x2A, 0x2B] + list(range(0x30, 0x6E))
JIS0212_OVERRIDES = {0x2237: 0xFF5E}
# Extra Unicode spellings of the same symbols that text from other systems uses.
EXTRA_INVERSE = {
    0x00A5: 0x5C, 0x00A2: 0x8191, 0x00A3: 0x8192, 0x00AC: 0x81CA,
    0x301C: 0x8160, 0x2016: 0x8161, 0x2212: 0x817C, 0x2014: 0x815C,
}
FALLBACK = 0x30FB  # KATAKANA MIDDLE DOT, also the real value of 0x8145


def decode_cell(code):
    try:
        return bytes([code >> 8, code & 0xFF]).decode('shift_jisx0213')
    except UnicodeDecodeError:
        return None


def encode_sjis(text):
    try:
        b = text.encode('shift_jisx0213')
    except UnicodeEncodeError:
        return 0
    return b[0] * 256 + b[1] if len(b) == 2 else 0


def build():
    forward = {}      # code -> 16-bit value (0 unassigned)
    non_bmp = {}      # code -> code point above U+FFFF
    pairs = {}        # code -> two code points
    jis0208 = set()
    for lead in LEADS:
        for trail in TRAILS:
            code = lead * 256 + trail
            text = decode_cell(code)
            if text is None:
                forward[code] = 0
            elif len(text) > 1:
                forward[code] = FALLBACK
                pairs[code] = (ord(text[0]), ord(text[1]))
            elif ord(text) > 0xFFFF:
                forward[code] = FALLBACK
                non_bmp[code] = ord(text)
            else:
                forward[code] = ord(text)
            try:
                bytes([lead, trail]).decode('shift_jis')
                jis0208.add(code)
            except UnicodeDecodeError:
                pass
    forward.update(CP932_SYMBOLS)
    forward.update(CORRECTED_2004)

    inverse = {u: u for u in range(0x80)}
    inverse[0x80] = 0x80
    for u in range(0xFF61, 0xFFA0):
        inverse[u] = u - 0xFF61 + 0xA1
    # Prefer the code page 932 cell where two cells carry one value
    # (U+2225 at 0x8161 and 0x81D2, U+FF0D at 0x817C and 0x81AF).
    for code in sorted(forward, key=lambda c: (c not in CP932_SYMBOLS, c)):
        u = forward[code]
        if u == 0 or (u == FALLBACK and code != 0x8145) or u in inverse:
            continue
        inverse[u] = code
    inverse.update(EXTRA_INVERSE)
    for u in list(inverse):
        assert not (0xD800 <= u < 0xE000 or 0xE000 <= u < 0xF900)
    assert 0x203E not in inverse and 0xFEFF not in inverse

    sym_class = {}
    for lead in range(0x81, 0x88):
        for trail in TRAILS:
            code = lead * 256 + trail
            if code in jis0208:
                sym_class[code] = 16
            elif forward[code] != 0:
                sym_class[code] = 64
            else:
                sym_class[code] = 4096

    full = []
    voiced = []
    semi = []
    for b in range(0xA1, 0xE0):
        ch = chr(b - 0xA1 + 0xFF61)
        f = unicodedata.normalize('NFKC', ch)
        f = {'\u3099': '\u309b', '\u309a': '\u309c'}.get(f, f)
        full.append(encode_sjis(f))
        v = unicodedata.normalize('NFC', f + '\u3099') if b < 0xDE else ''
        voiced.append(encode_sjis(v) if len(v) == 1 else 0)
        s = f + '\u309a' if b < 0xDE else ''
        s = unicodedata.normalize('NFC', s)
        semi.append(encode_sjis(s) if s else 0)
    # i and e with the voiced mark stand for vi and ve (wi, we have no half-width
    # form); wa with the semi-voiced mark is written as va.
    voiced[0xB2 - 0xA1] = encode_sjis('\u30F8')
    voiced[0xB4 - 0xA1] = encode_sjis('\u30F9')
    semi[0xDC - 0xA1] = voiced[0xDC - 0xA1]
    assert 0 not in full

    jis0212 = {}
    for row in JIS0212_ROWS:
        for cell in range(0x21, 0x7F):
            jis = row * 256 + cell
            try:
                ch = bytes([0x8F, row | 0x80, cell | 0x80]).decode('euc_jp')
            except UnicodeDecodeError:
                ch = ''
            if jis in JIS0212_OVERRIDES:
                ch = chr(JIS0212_OVERRIDES[jis])
            if len(ch) != 1:
                jis0212[jis] = 0
            elif row >= 0x30:
                jis0212[jis] = encode_sjis(ch)
            else:
                jis0212[jis] = inverse.get(ord(ch), 0)
    return forward, non_bmp, pairs, inverse, sym_class, (full, voiced, semi), jis0212


def rows_of(values, per_line=12):
    out = []
    for i in range(0, len(values), per_line):
        out.append('    ' + ', '.join(values[i:i + per_line]) + ',')
    return '\n'.join(out)


def main():
    forward, non_bmp, pairs, inverse, sym_class, kana, jis0212 = build()
    w = sys.stdout.write
    w('// Generated by generate_tables.py: do not edit by hand.\n')
    w('// Source: Python shift_jisx0213 and euc_jp codecs, with the overlays\n')
    w('// described in that script.\n')
    w('#include "EncodingTables.h"\n\nnamespace encoding {\n\n')
    w('// <% generated\n')

    w('// [lead row][trail cell]: UTF-16 value, 0 = unassigned, U+30FB = two code points or outside the BMP.\n')
    w('const uint16_t SjisToUnicodeTable[60][188] = {\n')
    for lead in LEADS:
        w('  { // lead 0x%02X\n' % lead)
        w(rows_of(['0x%04X' % forward[lead * 256 + t] for t in TRAILS]) + '\n  },\n')
    w('};\n\n')

    pages = sorted({u >> 8 for u in inverse})
    for p in pages:
        w('static const uint16_t kPage%02X[256] = {\n' % p)
        w(rows_of(['0x%04X' % inverse.get(p * 256 + i, 0) for i in range(256)]) + '\n};\n')
    w('\nconst uint16_t* const UnicodeToSjisPages[256] = {\n')
    w(rows_of([('kPage%02X' % p) if p in pages else 'nullptr' for p in range(256)], 8) + '\n};\n\n')

    w('// [lead 0x81..0x87][trail cell]: 16 = JIS X 0208, 64 = JIS X 0213 addition, 4096 = unassigned.\n')
    w('const uint16_t SymbolClassTable[7][188] = {\n')
    for lead in range(0x81, 0x88):
        w('  { // lead 0x%02X\n' % lead)
        w(rows_of([str(sym_class[lead * 256 + t]) for t in TRAILS], 20) + '\n  },\n')
    w('};\n\n')

    w('// [full-width, with voiced mark, with semi-voiced mark][byte - 0xA1]\n')
    w('const uint16_t HalfwidthKanaTables[3][63] = {\n')
    for table in kana:
        w('  {\n' + rows_of(['0x%04X' % v for v in table]) + '\n  },\n')
    w('};\n\n')

    w('// [row - 0x22][cell - 0x21]: Shift_JIS code of the same character, 0 = none.\n')
    w('const uint16_t Jis0212ToSjisTable[76][94] = {\n')
    for row in range(0x22, 0x6E):
        w('  { // row 0x%02X\n' % row)
        w(rows_of(['0x%04X' % jis0212.get(row * 256 + c, 0) for c in range(0x21, 0x7F)]) + '\n  },\n')
    w('};\n\n')

    w('// Cells outside the BMP, sorted by code: {Shift_JIS code, code point}.\n')
    w('const SjisWideEntry SjisNonBmpByCode[%d] = {\n' % len(non_bmp))
    w(rows_of(['{0x%04X, 0x%05X}' % (c, non_bmp[c]) for c in sorted(non_bmp)], 6) + '\n};\n')
    w('// The same entries sorted by code point.\n')
    w('const SjisWideEntry SjisNonBmpByCodePoint[%d] = {\n' % len(non_bmp))
    by_cp = sorted(non_bmp.items(), key=lambda kv: kv[1])
    w(rows_of(['{0x%04X, 0x%05X}' % (c, u) for c, u in by_cp], 6) + '\n};\n')
    w('// Cells of two code points, sorted by code: {Shift_JIS code, first, second}.\n')
    w('const SjisPairEntry SjisPairByCode[%d] = {\n' % len(pairs))
    w(rows_of(['{0x%04X, 0x%04X, 0x%04X}' % (c, pairs[c][0], pairs[c][1]) for c in sorted(pairs)], 4) + '\n};\n')
    w('// %>\n\n}  // namespace encoding\n')
    sys.stderr.write('assigned %d, one-to-one %d, outside BMP %d, JIS X 0212 %d\n' % (
        sum(1 for v in forward.values() if v), sum(1 for c, v in forward.items() if v and inverse.get(v) == c),
        len(non_bmp), sum(1 for v in jis0212.values() if v)))


if __name__ == '__main__':
    main()
