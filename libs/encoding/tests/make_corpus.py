#!/usr/bin/env python3
"""Writes the labelled detection corpus: data/corpus/*.txt and data/corpus/answers.txt.

Run by hand from this folder (python3 make_corpus.py); the tests read the committed
files. Each text below (UTF-8 source: MSX BASIC and assembler with half-width
katakana, Japanese prose with kanji and symbols, single words) is written in every
encoding by glibc iconv and by nkf, with LF or CR LF line ends, plus one ASCII-only
text and one binary file.

Damaged variants: each 8-bit file again with one stray byte (0x80 or 0xFF, as an
MSX graphic character leaves in a text) put in at a character boundary near its
middle, named damaged80.* and damagedFF.*; they carry the answer of the clean file.
Tiny EUC-JP files (one or two kanji or a hiragana, no line end) join them, as nkf
and the loader must tell them from half-width katakana.

answers.txt, one line per file: the file name, the right answer (SJIS, EUC, JIS,
UTF8, Unicode, ASCII for a text without bytes above 0x7F, BINARY), the line-end
setting that saves it unchanged (Unix or Win), and what `nkf --guess` and
`uchardet` say about it (their first word).

The texts keep to characters whose Unicode spelling survives Shift_JIS both ways
(no wave dash U+301C, minus sign U+2212 or em dash U+2014, which the editor's
tables read as their code page 932 spellings).
"""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, 'data', 'corpus')

BASIC_KANA = (
    '10 SCREEN 1:COLOR 15,4,7:KEY OFF\n'
    '20 PRINT "ｹﾞｰﾑ ｵｰﾊﾞｰ"\n'
    '30 PRINT "ｽﾍﾟｰｽｷｰｦ ｵｼﾃｸﾀﾞｻｲ"\n'
    '40 IF STRIG(0) THEN RUN ELSE GOTO 40\n'
)
BASIC_MIXED = (
    '10 \' 画面を初期化する\n'
    '20 SCREEN 5:COLOR 15,1,1:CLS\n'
    '30 PRINT "ﾃｷ ｶﾞ ｱﾗﾜﾚﾀ!"\n'
    '40 \' スプライトの定義：自機と敵キャラクター\n'
    '50 PRINT "ﾊｲｽｺｱ ";HS\n'
)
PROSE = (
    '今日はMSXでゲームを作ります。画面の色を変えて、スプライトを動かしましょう。\n'
    '音楽はMMLで書いて、最後にディスクへ保存します。「完成」まであと少し！\n'
    '※注意：①電源を切る前に②ディスクを抜いてください。○×△□\n'
)
SYMBOLS = '【記号】★☆○●◎◇◆□■△▲▽▼※〒→←↑↓♪①②③Ⅰ Ⅱ ㍉ ㌔ ≒ ≡ ∫ ∵ ∴\n'
ASM = (
    '\tLD HL,MESSAGE\t; ﾒｯｾｰｼﾞ表示\n'
    '\tCALL 0x00A2\t; CHPUT で１文字ずつ出す\n'
    'MESSAGE: DB "ｺﾝﾆﾁﾊ",0\n'
)
SHORT = {
    'kana_word': 'ﾃｽﾄ',
    'kana_voiced': 'ｹﾞｰﾑ',
    'kana_line': 'ﾃﾞｰﾀ ｦ ﾛｰﾄﾞ ｼﾏｽ\n',
    'kana_pair': 'ﾃｽ ﾄｳ',
    'kanji_line': '漢字変換\n',
    'hiragana': 'こんにちは\n',
    'katakana': 'テスト\n',
    'print_kana': '10 PRINT "ｱｲｳｴｵ"\n',
}
LONG = {
    'long_basic': ''.join(
        '%d PRINT "ｽﾃｰｼﾞ %d ｸﾘｱ!":\' 面%dの処理\n' % (100 + 10 * i, i, i) for i in range(140)),
    'long_prose': (PROSE + SYMBOLS + ASM) * 12,
}
TEXTS = {'basic_kana': BASIC_KANA, 'basic_mixed': BASIC_MIXED, 'prose': PROSE,
         'symbols': SYMBOLS, 'asm': ASM, **SHORT, **LONG}

TINY_EUC = {'tiny_hiragana': 'あ', 'tiny_kanji2': '表示', 'tiny_kanji1': '済'}
STRAY_BYTES = (0x80, 0xFF)

# name, right answer, command (reads UTF-8 on standard input)
PRODUCERS = [
    ('sjis-iconv', 'SJIS', ['iconv', '-f', 'UTF-8', '-t', 'CP932']),
    ('sjis-nkf', 'SJIS', ['nkf', '-W', '-s', '-x']),
    ('euc-iconv', 'EUC', ['iconv', '-f', 'UTF-8', '-t', 'EUC-JP-MS']),
    ('euc-nkf', 'EUC', ['nkf', '-W', '-e', '-x']),
    ('jis-iconv', 'JIS', ['iconv', '-f', 'UTF-8', '-t', 'ISO-2022-JP-3']),
    ('jis-nkf', 'JIS', ['nkf', '-W', '-j', '-x']),
    ('utf8-iconv', 'UTF8', ['iconv', '-f', 'UTF-8', '-t', 'UTF-8']),
    ('utf8bom-nkf', 'UTF8', ['nkf', '-W', '-w8']),
    ('utf16-iconv', 'Unicode', ['iconv', '-f', 'UTF-8', '-t', 'UTF-16LE']),
    ('utf16bom-nkf', 'Unicode', ['nkf', '-W', '-w16L', '-x']),
]


def run(argv, data):
    result = subprocess.run(argv, input=data, capture_output=True)
    return result.stdout if result.returncode == 0 else None


def first_word(argv, path):
    out = subprocess.run(argv + [path], capture_output=True, text=True).stdout.strip()
    return (out.split() or ['-'])[0]


def stray_position(data):
    """After the last ASCII byte at or before the middle, so the stray byte
    splits no character, and outside a JIS escape sequence; at the start when no
    such byte comes that early."""
    for i in range(len(data) // 2, -1, -1):
        if data[i] < 0x80 and 0x1B not in data[max(i - 3, 0):i + 1]:
            return i + 1
    return 0


def damaged_variants(files):
    out = []
    for name, answer, retcode, data in files:
        if answer == 'Unicode':
            continue
        at = stray_position(data)
        for stray in STRAY_BYTES:
            out.append(('damaged%02X.%s' % (stray, name), answer, retcode,
                        data[:at] + bytes([stray]) + data[at:]))
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    for old in os.listdir(OUT):
        os.remove(os.path.join(OUT, old))
    files = []  # (name, answer, retcode, bytes)
    for i, (text_name, text) in enumerate(sorted(TEXTS.items())):
        crlf = i % 2 == 1
        source = (text.replace('\n', '\r\n') if crlf else text).encode('utf-8')
        for producer, answer, argv in PRODUCERS:
            data = run(argv, source)
            if data is None:
                raise SystemExit('%s failed on %s' % (producer, text_name))
            files.append(('%s.%s.txt' % (text_name, producer), answer, 'Win' if crlf else 'Unix', data))
    for text_name, text in sorted(TINY_EUC.items()):
        files.append(('%s.euc-iconv.txt' % text_name, 'EUC', 'Unix',
                      run(PRODUCERS[2][2], text.encode('utf-8'))))
    files += damaged_variants(files)
    ascii_text = b'10 SCREEN 1\r\n20 PRINT "HELLO, MSX"\r\n30 GOTO 20\r\n'
    files.append(('ascii.txt', 'ASCII', 'Win', ascii_text))
    files.append(('ascii.utf16-iconv.txt', 'Unicode', 'Win', run(PRODUCERS[8][2], ascii_text)))
    # A BLOAD file: header, then code with zero bytes.
    binary = bytes([0xFE, 0x00, 0xC0, 0x20, 0xC0, 0x00, 0xC0]) + bytes(range(32)) * 2
    files.append(('bload.bin', 'BINARY', 'Win', binary))

    lines = ['# file answer retcode nkf uchardet']
    for name, answer, retcode, data in files:
        path = os.path.join(OUT, name)
        with open(path, 'wb') as f:
            f.write(data)
        lines.append('%s %s %s %s %s' % (name, answer, retcode, first_word(['nkf', '--guess'], path),
                                         first_word(['uchardet'], path)))
    with open(os.path.join(OUT, 'answers.txt'), 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
