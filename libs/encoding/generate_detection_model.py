#!/usr/bin/env python3
"""Writes DetectionModel.cpp, the character costs that weigh readings of a text.

Run by hand (python3 generate_detection_model.py > DetectionModel.cpp) on a Debian
machine with Japanese message catalogs (/usr/share/locale/ja/LC_MESSAGES/*.mo, some
600,000 characters of ordinary Japanese) and the packages kanjidic and edict (the
newspaper frequency ranks of 2,501 kanji; some 58,000 katakana words); the build uses
the committed output. The catalogs differ with the packages a machine has, so a run
elsewhere gives slightly other cell costs.

A cost is -log2 of a character's probability in Japanese text, in quarter bits,
at most 255:
  - CellCost, per Shift_JIS-2004 double-byte cell (the index of sjisCellIndex): half
    the catalogs' own frequency, half a prior per class of cell (hiragana, katakana,
    symbols, numerals, kanji, other rows; JIS X 0213 additions and plane 2 are rare), a
    kanji's share of its class following its rank in newspaper text, so that the
    kanji of games and stories (宿, 兵, 忍), which the catalogs lack, cost what their use
    elsewhere says;
  - KanaStartCost, KanaNextCost and KanaEndCost, for half-width katakana (byte -
    0xA1): a word of them as a chain, the first after anything else, each next one
    after the one before, and the word's end after its last, learnt from the
    catalogs' katakana words written half-width (ガ is ｶﾞ).
    A chain that continues is cheap only where real words continue so: the voiced
    mark after a kana that takes it, ｰ after a kana, ｽ after ﾃ.
"""
import collections
import glob
import gettext
import math
import unicodedata

CATALOGS = '/usr/share/locale/ja/LC_MESSAGES/*.mo'

LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
TRAILS = list(range(0x40, 0x7F)) + list(range(0x80, 0xFD))

# Share of the characters from 0x80 up that each class of cell takes, and how
# a half-width katakana word goes on (the same share as for its first kana).
CLASS_SHARE = {
    'hiragana': 0.25, 'katakana': 0.15, 'row1': 0.10, 'row2': 0.02, 'row3': 0.03,
    'kanji': 0.32, 'rows6to8': 0.01, 'row13': 0.005, 'other': 0.004,
    'plane2': 0.001, 'numeral': 0.05,
}
NUMERALS = '〇一二三四五六七八九十百千万'
# A kanji's weight within its class by newspaper rank r: 1 / (r + RANK_OFFSET); a kanji
# without a rank weighs as one ranked UNRANKED_RANK.
RANK_OFFSET = 20
UNRANKED_RANK = 30000
KANJIDIC = '/usr/share/edict/kanjidic'
EDICT = '/usr/share/edict/edict'
# A dictionary word marked common (P) counts so many times.
COMMON_WEIGHT = 4
HALFWIDTH_SHARE = 0.6
NEXT_WEIGHT = 0.7       # of a step in a word: what the catalogs' words do, the rest any kana   # a half-width kana word's start, among characters from 0x80 up


def texts():
    for path in sorted(glob.glob(CATALOGS)):
        try:
            catalog = gettext.GNUTranslations(open(path, 'rb'))
        except Exception:
            continue
        for value in catalog._catalog.values():
            if isinstance(value, str):
                yield value


def sjis_code(ch):
    try:
        b = ch.encode('shift_jisx0213')
    except UnicodeEncodeError:
        return None
    return b[0] * 256 + b[1] if len(b) == 2 else None


def cell_index(code):
    lead, trail = code >> 8, code & 0xFF
    row = lead - 0x81 if lead <= 0x9F else lead - 0xC1
    cell = trail - 0x40 if trail <= 0x7E else trail - 0x41
    return row * 188 + cell


def jis_row(code):
    """Plane-1 JIS row (1..94) of a Shift_JIS code, 0 for plane 2."""
    lead, trail = code >> 8, code & 0xFF
    if lead >= 0xF0:
        return 0
    row = (lead - 0x81 if lead <= 0x9F else lead - 0xC1) * 2 + 1
    return row + 1 if trail >= 0x9F else row


def cell_class(code):
    row = jis_row(code)
    ch = bytes([code >> 8, code & 0xFF]).decode('shift_jisx0213', errors='replace')
    try:
        cp932 = len(ch.encode('cp932')) == 2 or row == 13
    except UnicodeEncodeError:
        cp932 = False
    if row == 0:
        return 'plane2'
    if not cp932:
        return 'other'
    if row == 4:
        return 'hiragana'
    if row == 5:
        return 'katakana'
    if row in (1, 2, 3):
        return 'row%d' % row
    if 6 <= row <= 8:
        return 'rows6to8'
    if row == 13:
        return 'row13'
    if ch in NUMERALS:
        return 'numeral'
    if 16 <= row <= 84:
        return 'kanji'
    return 'other'


def newspaper_ranks():
    """Kanji -> frequency rank in newspaper text (kanjidic's F field)."""
    ranks = {}
    with open(KANJIDIC, encoding='euc_jp', errors='replace') as f:
        for line in f:
            fields = line.split()
            for field in fields[1:]:
                if field.startswith('F') and field[1:].isdigit():
                    ranks[fields[0]] = int(field[1:])
    return ranks


def dictionary_katakana():
    """(katakana word, weight) for the dictionary's headwords and readings in katakana."""
    with open(EDICT, encoding='euc_jp', errors='replace') as f:
        for line in f:
            head, _, rest = line.partition(' /')
            weight = COMMON_WEIGHT if '(P)' in rest else 1
            for word in head.replace('[', ' ').replace(']', ' ').replace(';', ' ').split():
                if all('\u30A1' <= ch <= '\u30FC' or ch == '・' for ch in word):
                    yield word, weight


def halfwidth_map():
    """Full-width katakana and marks -> half-width kana bytes."""
    out = {}
    for b in range(0xA1, 0xE0):
        ch = bytes([b]).decode('cp932')
        out[unicodedata.normalize('NFKC', ch)] = bytes([b])
    out['\u3099'] = b'\xDE'
    out['\u309A'] = b'\xDF'
    return out


def halfwidth(word, table):
    out = b''
    for ch in unicodedata.normalize('NFD', word):
        if ch not in table:
            return None
        out += table[ch]
    return out


def quarter_bits(p):
    return min(255, max(1, round(-4 * math.log2(p))))


def count_word(kana, weight, starts, pairs, ends):
    starts[kana[0]] += weight
    for a, b in zip(kana, kana[1:]):
        pairs[(a, b)] += weight
    ends[kana[-1]] += weight


def katakana_words(text):
    word = ''
    for ch in text + ' ':
        if '\u30A1' <= ch <= '\u30FC' or ch in '・':
            word += ch
            continue
        if word:
            yield word
        word = ''


def common_entries():
    """(headwords, readings) of the dictionary's entries marked common (P)."""
    with open(EDICT, encoding='euc_jp', errors='replace') as f:
        for line in f:
            head, _, rest = line.partition(' /')
            if '(P)' in rest:
                words, _, readings = head.partition(' [')
                yield words.split(';'), readings.rstrip(' ]').split(';') if readings else []


def set_bit(bits, index):
    bits[index // 8] |= 1 << (index % 8)


def short_kana_words(hw):
    """Bits of the pairs of half-width kana (first * 63 + second) that are a common word
    of the dictionary, written in katakana or, hiragana made katakana, in kana."""
    bits = [0] * ((63 * 63 + 7) // 8)
    for words, readings in common_entries():
        for word in words + readings:
            if not all('\u3041' <= ch <= '\u3096' or '\u30A1' <= ch <= '\u30FC' for ch in word):
                continue
            katakana = ''.join(chr(ord(ch) + 0x60) if '\u3041' <= ch <= '\u3096' else ch for ch in word)
            kana = halfwidth(katakana, hw)
            if kana and len(kana) == 2:
                set_bit(bits, (kana[0] - 0xA1) * 63 + kana[1] - 0xA1)
    return bits


def single_kanji_words():
    """Bits of the kanji cells that are a common word alone."""
    bits = [0] * ((60 * 188 + 7) // 8)
    for words, _ in common_entries():
        for word in words:
            code = sjis_code(word) if len(word) == 1 else None
            if code and jis_row(code) >= 16:
                set_bit(bits, cell_index(code))
    return bits


def common_kanji_pairs():
    """Cell index pairs of adjacent kanji in the dictionary's common words."""
    pairs = set()
    for words, _ in common_entries():
        for word in words:
            codes = [sjis_code(ch) for ch in word]
            for a, b in zip(codes, codes[1:]):
                if a and b and jis_row(a) >= 16 and jis_row(b) >= 16:
                    pairs.add(cell_index(a) * 65536 + cell_index(b))
    return sorted(pairs)


def kanji_weight(index, code_of, ranks):
    ch = bytes(code_of[index]).decode('shift_jisx0213', errors='replace')
    return 1 / (ranks.get(ch, UNRANKED_RANK) + RANK_OFFSET)


def main():
    cells = collections.Counter()
    hw = halfwidth_map()
    # Katakana words of the catalogs and of the dictionary, counted apart.
    counts = [[collections.Counter() for _ in range(3)] for _ in range(2)]
    total = 0
    for text in texts():
        for ch in text:
            if ord(ch) < 0x80:
                continue
            code = sjis_code(ch)
            if code is not None:
                cells[cell_index(code)] += 1
                total += 1
        for word in katakana_words(text):
            kana = halfwidth(word, hw)
            if kana:
                count_word(kana, 1, *counts[0])
    for word, weight in dictionary_katakana():
        kana = halfwidth(word, hw)
        if kana:
            count_word(kana, weight, *counts[1])
    scale = sum(counts[0][0].values()) / sum(counts[1][0].values())
    starts, pairs, ends = (counts[0][k] + collections.Counter(
        {key: n * scale for key, n in counts[1][k].items()}) for k in range(3))
    classes = collections.Counter()
    class_of = {}
    code_of = {}
    for lead in LEADS:
        for trail in TRAILS:
            code = lead * 256 + trail
            class_of[cell_index(code)] = cell_class(code)
            code_of[cell_index(code)] = (lead, trail)
            classes[class_of[cell_index(code)]] += 1
    ranks = newspaper_ranks()
    kanji_total = sum(kanji_weight(i, code_of, ranks) for i in class_of if class_of[i] == 'kanji')
    cost = []
    for index in range(60 * 188):
        share = CLASS_SHARE[class_of[index]]
        if class_of[index] == 'kanji':
            prior = share * kanji_weight(index, code_of, ranks) / kanji_total
        else:
            prior = share / classes[class_of[index]]
        cost.append(quarter_bits(0.5 * cells[index] / total + 0.5 * prior))
    kana = range(0xA1, 0xE0)
    start_total = sum(starts.values())
    start_cost = [quarter_bits(HALFWIDTH_SHARE * (starts[k] + 0.5) / (start_total + 0.5 * 63)) for k in kana]
    next_cost = []
    end_cost = []
    # The words are mostly loanwords: each step is blended with how often the
    # kana comes at all, so that kana in other words do not read as impossible.
    uses = collections.Counter()
    for (a, b), n in pairs.items():
        uses[b] += n
    uses_total = sum(uses.values()) + sum(ends.values())
    for a in kana:
        after = sum(pairs[(a, b)] for b in kana) + ends[a] + 0.5 * 64
        next_cost.append([quarter_bits(NEXT_WEIGHT * (pairs[(a, b)] + 0.5) / after
                                       + (1 - NEXT_WEIGHT) * uses[b] / uses_total) for b in kana])
        end_cost.append(quarter_bits(NEXT_WEIGHT * (ends[a] + 0.5) / after
                                     + (1 - NEXT_WEIGHT) * sum(ends.values()) / uses_total))

    print('// Generated by generate_detection_model.py; see DetectionModel.h.')
    print('#include "DetectionModel.h"\n\n#include <iterator>\n\nnamespace encoding {\n')
    print('const uint8_t CellCost[60 * 188] = {')
    for i in range(0, len(cost), 24):
        print('    ' + ', '.join('%d' % c for c in cost[i:i + 24]) + ',')
    print('};\n\nconst uint8_t KanaStartCost[63] = {')
    for i in range(0, 63, 21):
        print('    ' + ', '.join('%d' % c for c in start_cost[i:i + 21]) + ',')
    print('};\n\nconst uint8_t KanaEndCost[63] = {')
    for i in range(0, 63, 21):
        print('    ' + ', '.join('%d' % c for c in end_cost[i:i + 21]) + ',')
    print('};\n\nconst uint8_t KanaNextCost[63][63] = {')
    for row in next_cost:
        print('    {' + ', '.join('%d' % c for c in row) + '},')
    print('};\n')
    words = short_kana_words(hw)
    print('const uint8_t ShortKanaWords[(63 * 63 + 7) / 8] = {')
    for i in range(0, len(words), 24):
        print('    ' + ', '.join('%d' % b for b in words[i:i + 24]) + ',')
    print('};\n')
    singles = single_kanji_words()
    print('const uint8_t SingleKanjiWords[(60 * 188 + 7) / 8] = {')
    for i in range(0, len(singles), 24):
        print('    ' + ', '.join('%d' % b for b in singles[i:i + 24]) + ',')
    print('};\n')
    pairs = common_kanji_pairs()
    print('const uint32_t KanjiPairs[%d] = {' % len(pairs))
    for i in range(0, len(pairs), 8):
        print('    ' + ', '.join('%d' % p for p in pairs[i:i + 8]) + ',')
    print('};\n\nconst std::size_t KanjiPairCount = std::size(KanjiPairs);\n\n}  // namespace encoding')


if __name__ == '__main__':
    main()
