#!/usr/bin/env python3
"""Writes two tables of glibc iconv's answers, which the tests read:

data/unicode_oracle.txt: every Shift_JIS-2004 double-byte cell as iconv converts
it from SHIFT_JISX0213 to UCS-4;
data/jis0212_oracle.txt: every cell of the JIS X 0212 letter rows 0x22, 0x26,
0x27 and 0x29-0x2B, as EUC-JP bytes 0x8F row cell, from EUC-JP to UCS-4.

Run once by hand from this folder (python3 make_unicode_oracle.py). Each line:
the input bytes in hex, then the code points in hex joined by "+" (two for a
cell of two code points), or "-" where iconv refuses the input.
"""
import os

from make_iconv_oracle import convert

HERE = os.path.dirname(os.path.abspath(__file__))


def code_points(data, from_code):
    ucs4 = convert('UCS-4LE', data, from_code)
    if ucs4 == '-':
        return ucs4
    raw = bytes.fromhex(ucs4)
    return '+'.join('%X' % int.from_bytes(raw[i:i + 4], 'little') for i in range(0, len(raw), 4))


def write(name, inputs, from_code):
    with open(os.path.join(HERE, 'data', name), 'w') as f:
        for data in inputs:
            f.write('%s %s\n' % (data.hex(), code_points(data, from_code)))


def main():
    leads = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
    trails = list(range(0x40, 0x7F)) + list(range(0x80, 0xFD))
    write('unicode_oracle.txt', [bytes([l, t]) for l in leads for t in trails], 'SHIFT_JISX0213')
    rows = [0x22, 0x26, 0x27, 0x29, 0x2A, 0x2B]
    write('jis0212_oracle.txt', [bytes([0x8F, r | 0x80, c | 0x80]) for r in rows for c in range(0x21, 0x7F)],
          'EUC-JP')


if __name__ == '__main__':
    main()
