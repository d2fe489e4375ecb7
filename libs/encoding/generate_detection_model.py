#!/usr/bin/env python3
"""Writes DetectionModel.cpp, the character costs that weigh readings of a text.

Run by hand (python3 generate_detection_model.py > DetectionModel.cpp) on a Debian
machine with Japanese message catalogs (/usr/share/locale/ja/LC_MESSAGES/*.mo, some
600,000 characters of ordinary Japanese); the build uses the committed output.

A cost is -log2 of a character's probability in Japanese text, in quarter bits,
at most 255:
  - CellCost, per Shift_JIS-2004 double-byte cell (the index of sjisCellIndex): half
    the catalogs' own frequency, half a prior per class of cell (hiragana, katakana,
    symbols, numerals, the kanji of the first school years, the other level-1 and the level-2
    kanji, other rows; JIS X 0213 additions and plane 2 are rare), so a kanji the
    catalogs lack still costs what its class may;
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
    'level1': 0.12, 'level2': 0.05, 'rows6to8': 0.01, 'row13': 0.005, 'other': 0.004,
    'plane2': 0.001, 'basic': 0.15, 'numeral': 0.05,
}
# The kanji of the first two school years: the commonest of all in ordinary text,
# the numerals, which message catalogs write in digits, dearer than any.
BASIC_KANJI = (
    '一右雨円王音下火花貝学気九休玉金空月犬見五口校左三山子四糸字耳七車手十出女小上森人水'
    '正生青夕石赤千川先早草足村大男竹中虫町天田土二日入年白八百文木本名目立力林六'
    '引羽雲園遠何科夏家歌画回会海絵外角楽活間丸岩顔汽記帰弓牛魚京強教近兄形計元言原戸古午'
    '後語工公広交光考行高黄合谷国黒今才細作算止市矢姉思紙寺自時室社弱首秋週春書少場色食心'
    '新親図数西声星晴切雪船線前組走多太体台地池知茶昼長鳥朝直通弟店点電刀冬当東答頭同道読'
    '内南肉馬売買麦半番父風分聞米歩母方北毎妹万明鳴毛門夜野友用曜来里理話')
NUMERALS = '〇一二三四五六七八九十百千万'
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
    if ch in BASIC_KANJI:
        return 'basic'
    if 16 <= row <= 47:
        return 'level1'
    if 48 <= row <= 84:
        return 'level2'
    return 'other'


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


def main():
    cells = collections.Counter()
    starts = collections.Counter()
    pairs = collections.Counter()
    ends = collections.Counter()
    hw = halfwidth_map()
    total = 0
    for text in texts():
        for ch in text:
            if ord(ch) < 0x80:
                continue
            code = sjis_code(ch)
            if code is not None:
                cells[cell_index(code)] += 1
                total += 1
        word = ''
        for ch in text + ' ':
            if '\u30A1' <= ch <= '\u30FC' or ch in '・':
                word += ch
                continue
            kana = halfwidth(word, hw) if word else None
            if kana:
                starts[kana[0]] += 1
                for a, b in zip(kana, kana[1:]):
                    pairs[(a, b)] += 1
                ends[kana[-1]] += 1
            word = ''
    classes = collections.Counter()
    class_of = {}
    for lead in LEADS:
        for trail in TRAILS:
            code = lead * 256 + trail
            class_of[cell_index(code)] = cell_class(code)
            classes[class_of[cell_index(code)]] += 1
    cost = []
    for index in range(60 * 188):
        share = CLASS_SHARE[class_of[index]]
        p = 0.5 * cells[index] / total + 0.5 * share / classes[class_of[index]]
        cost.append(quarter_bits(p))
    kana = range(0xA1, 0xE0)
    start_total = sum(starts.values())
    start_cost = [quarter_bits(HALFWIDTH_SHARE * (starts[k] + 0.5) / (start_total + 0.5 * 63)) for k in kana]
    next_cost = []
    end_cost = []
    # The catalogs' words are mostly loanwords: each step is blended with how
    # often the kana comes at all, so that kana in other words do not read as
    # impossible.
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
    print('#include "DetectionModel.h"\n\nnamespace encoding {\n')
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
    print('};\n\n}  // namespace encoding')


if __name__ == '__main__':
    main()
