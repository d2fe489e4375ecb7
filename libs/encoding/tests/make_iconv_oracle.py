#!/usr/bin/env python3
"""Writes data/iconv_oracle.txt: every Shift_JIS-2004 double-byte cell as glibc
iconv converts it to ISO-2022-JP-3 and to EUC-JISX0213.

Run once by hand (python3 make_iconv_oracle.py > data/iconv_oracle.txt); the
tests read the committed file. Each line: the cell, the JIS bytes, the EUC
bytes, in hex; "-" where iconv refuses the cell. Each cell is converted on its
own, through glibc's iconv(3), so every JIS line starts and ends in ASCII.
"""
import ctypes
import ctypes.util
import sys

libc = ctypes.CDLL(ctypes.util.find_library('c'), use_errno=True)
libc.iconv_open.restype = ctypes.c_void_p
libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.iconv.restype = ctypes.c_size_t
libc.iconv.argtypes = [ctypes.c_void_p] * 5
libc.iconv_close.argtypes = [ctypes.c_void_p]
FAILED = ctypes.c_size_t(-1).value


def convert(to_code, data, from_code='SHIFT_JISX0213'):
    cd = libc.iconv_open(to_code.encode(), from_code.encode())
    assert cd not in (None, FAILED)
    inbuf = ctypes.create_string_buffer(data, len(data))
    outbuf = ctypes.create_string_buffer(64)
    in_ptr = ctypes.c_void_p(ctypes.addressof(inbuf))
    in_left = ctypes.c_size_t(len(data))
    out_ptr = ctypes.c_void_p(ctypes.addressof(outbuf))
    out_left = ctypes.c_size_t(64)
    ok = libc.iconv(cd, ctypes.byref(in_ptr), ctypes.byref(in_left),
                    ctypes.byref(out_ptr), ctypes.byref(out_left)) != FAILED
    ok = ok and in_left.value == 0
    if ok:  # flush: return to the initial state
        ok = libc.iconv(cd, None, None, ctypes.byref(out_ptr), ctypes.byref(out_left)) != FAILED
    libc.iconv_close(cd)
    return outbuf.raw[:64 - out_left.value].hex() if ok else '-'


def main():
    leads = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
    trails = list(range(0x40, 0x7F)) + list(range(0x80, 0xFD))
    for lead in leads:
        for trail in trails:
            cell = bytes([lead, trail])
            sys.stdout.write('%s %s %s\n' % (cell.hex(), convert('ISO-2022-JP-3', cell),
                                             convert('EUC-JISX0213', cell)))


if __name__ == '__main__':
    main()
