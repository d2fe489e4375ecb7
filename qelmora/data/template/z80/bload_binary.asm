; Machine code for BLOAD "NAME.BIN",R, assembled with: pasmo --bin bin.asm NAME.BIN
CHPUT   equ 00A2h           ; BIOS: print the character in A

        org 0C000h - 7
        db 0FEh             ; BLOAD header: ID, start, end, execution address
        dw begin, last, begin

begin:  ld hl, message
print:  ld a, (hl)
        or a
        ret z
        call CHPUT
        inc hl
        jr print

message: db "Hello, MSX!", 13, 10, 0
last    equ $ - 1
