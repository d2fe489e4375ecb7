; A random write far beyond any real output (record FFFFFFh) must fail with
; 01h instead of growing the output file; prints Y when it does.
        include "bdos.inc"
        org 0100h
        ld hl,0FFFFh
        ld (outfcb+FCBREC),hl
        ld a,0FFh
        ld (outfcb+FCBREC+2),a
        ld c,WRRND
        ld de,outfcb
        call BDOS
        ld e,'Y'
        cp 1
        jr z,show
        ld e,'N'
show:   ld c,CONOUT
        call BDOS
        jp 0
outfcb: db 0,"TEMP    MGS"
        ds 25,0
