// A tiny MSX cartridge for tests that run the real openMSX: assembled with pasmo, it
// writes "K" to RAM at E000h and "OK" to video memory at 0000h, then loops, so an
// openMSX Tcl script can read back "75 79 75" with peek 0xE000, vpeek 0, vpeek 1.
#pragma once

inline constexpr const char* kOkCartridgeSource = R"(
        org 4000h
        db "AB"
        dw start
        dw 0,0,0,0,0,0
start:  di
        ld a,4Bh
        ld (0E000h),a
        xor a
        out (99h),a
        ld a,40h
        out (99h),a
        ld a,'O'
        out (98h),a
        ld a,'K'
        out (98h),a
loop:   jr loop
)";

// What the cartridge leaves for the script to read.
inline constexpr const char* kOkCartridgeResult = "75 79 75";
