; Tries names the host did not register and prints one letter per check:
; Y when the BDOS refused as MSX-DOS would, N otherwise.
        include "bdos.inc"
        org 0100h
        ld de,other             ; open OTHER.MUS: FFh
        ld c,FOPEN
        call BDOS
        call expectFF
        ld de,lower             ; open temp.mus: FFh (names keep their case)
        ld c,FOPEN
        call BDOS
        call expectFF
        ld de,made              ; create OTHER.MGS: 00h, but no file behind it
        ld c,FMAKE
        call BDOS
        call expect0
        ld de,made              ; so writing to it fails: 01h
        ld c,WRRND
        call BDOS
        call expect1
        ld de,made              ; and opening it fails: FFh
        ld c,FOPEN
        call BDOS
        call expectFF
        jp 0
expectFF:
        cp 0FFh
        jr verdict
expect0:
        cp 0
        jr verdict
expect1:
        cp 1
verdict:
        ld e,'Y'
        jr z,show
        ld e,'N'
show:   ld c,CONOUT
        jp BDOS
other:  db 0,"OTHER   MUS"
        ds 25,0
lower:  db 0,"temp    mus"
        ds 25,0
made:   db 0,"OTHER   MGS"
        ds 25,0
