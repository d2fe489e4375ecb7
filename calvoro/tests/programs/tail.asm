; Prints "[" + the command tail (length at 0080h) + "]" + FCB 2's name and ends.
        include "bdos.inc"
        org 0100h
        ld e,'['
        call putc
        ld a,(0080h)
        ld b,a
        ld hl,0081h
        call putn
        ld e,']'
        call putc
        ld b,11
        ld hl,006Dh
        call putn
        jp 0
; Prints B bytes from HL.
putn:   ld e,(hl)
        push bc
        push hl
        call putc
        pop hl
        pop bc
        inc hl
        djnz putn
        ret
putc:    ld c,CONOUT
        jp BDOS
