; Writes one record to TEMP.MGS, then calls BDOS function 14h (sequential
; read), which the host does not serve.
        include "bdos.inc"
        org 0100h
        ld c,FMAKE
        ld de,outfcb
        call BDOS
        ld c,WRRND
        ld de,outfcb
        call BDOS
        ld c,14h
        ld de,outfcb
        call BDOS
        jp 0
outfcb: db 0,"TEMP    MGS"
        ds 25,0
