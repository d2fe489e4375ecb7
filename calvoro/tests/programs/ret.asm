; Writes one record to TEMP.MGS, then ends with RET instead of a jump to 0000h.
        include "bdos.inc"
        org 0100h
        ld c,WRRND
        ld de,outfcb
        call BDOS
        ret
outfcb: db 0,"TEMP    MGS"
        ds 25,0
