; Writes one record to TEMP.MGS, then never ends.
        include "bdos.inc"
        org 0100h
        ld c,WRRND
        ld de,outfcb
        call BDOS
forever:
        jr forever
outfcb: db 0,"TEMP    MGS"
        ds 25,0
