#!/usr/bin/env python3
"""Makes the default character sheet fonts37.bmp from the C-BIOS font.

C-BIOS (BSD-2-Clause, see data/fonts37-LICENSE.txt) keeps its 256 glyphs of
8 x 8 pixels at the address stored in the ROM's word at 0x0004 (CGTABL). Each
glyph is scaled four times to 32 x 32 and put at (2, 2) of its 37 x 37 cell, white
on black, so a black pixel lets the map's background show through. The sheet is a
1-bit BMP of 16 x 16 cells (592 x 592 pixels).

usage: make_fonts37.py [rom] [out.bmp]
"""
import struct
import sys

CELL = 37
SCALE = 4
MARGIN = 2
SIDE = 16 * CELL


def main():
    rom_path = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/cbios/cbios_main_msx1_jp.rom"
    out_path = sys.argv[2] if len(sys.argv) > 2 else "fonts37.bmp"
    rom = open(rom_path, "rb").read()
    cgtabl = rom[4] | rom[5] << 8
    font = rom[cgtabl:cgtabl + 256 * 8]
    if len(font) != 256 * 8:
        sys.exit(f"{rom_path}: font table is cut short")

    pixels = [[0] * SIDE for _ in range(SIDE)]
    for code in range(256):
        ox = (code % 16) * CELL + MARGIN
        oy = (code // 16) * CELL + MARGIN
        for row in range(8):
            bits = font[code * 8 + row]
            for col in range(8):
                if bits & (0x80 >> col):
                    for dy in range(SCALE):
                        for dx in range(SCALE):
                            pixels[oy + row * SCALE + dy][ox + col * SCALE + dx] = 1

    stride = ((SIDE + 31) // 32) * 4
    body = bytearray()
    for y in reversed(range(SIDE)):  # BMP rows run bottom-up
        row = bytearray(stride)
        for x in range(SIDE):
            if pixels[y][x]:
                row[x >> 3] |= 0x80 >> (x & 7)
        body += row
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(body), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, SIDE, SIDE, 1, 1, 0, len(body), 2835, 2835, 2, 2)
    with open(out_path, "wb") as f:
        f.write(header + info + palette + body)


if __name__ == "__main__":
    main()
