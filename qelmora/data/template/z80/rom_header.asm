; 16 KB MSX ROM cartridge at 4000h, assembled with: pasmo --bin rom.asm rom.rom
CHPUT   equ 00A2h           ; BIOS: print the character in A
INITXT  equ 006Ch           ; BIOS: SCREEN 0

        org 4000h
        db "AB"             ; cartridge ID
        dw init             ; INIT: called at start-up
        dw 0                ; STATEMENT
        dw 0                ; DEVICE
        dw 0                ; TEXT
        ds 6, 0             ; reserved

init:   call INITXT
        ld hl, message
print:  ld a, (hl)
        or a
        jr z, main
        call CHPUT
        inc hl
        jr print

main:   jr main

message: db "Hello, MSX!", 0

        ds 8000h - $, 0FFh  ; fill up to 16 KB
