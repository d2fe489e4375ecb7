; Copies TEMP.MUS to TEMP.MGS record by record with the BDOS functions an MML
; compiler uses, then prints "copied" and ends by jumping to 0000h.
        include "bdos.inc"
        org 0100h
        ld c,VERSION
        call BDOS
        ld c,SETDMA
        ld de,buffer
        call BDOS
        ld c,FOPEN
        ld de,infcb
        call BDOS
        or a
        jr nz,failed
        ld c,FMAKE
        ld de,outfcb
        call BDOS
        ld hl,0
next:   ld (infcb+FCBREC),hl
        ld (outfcb+FCBREC),hl
        ld c,RDRND
        ld de,infcb
        call BDOS
        or a
        jr nz,done
        ld c,WRRND
        ld de,outfcb
        call BDOS
        ld hl,(infcb+FCBREC)
        inc hl
        jr next
done:   ld c,FCLOSE
        ld de,outfcb
        call BDOS
        ld c,FCLOSE
        ld de,infcb
        call BDOS
        ld hl,okText
        call print
        jp 0
failed: ld hl,failText
        call print
        jp 0
; Prints the text at HL up to a 0 byte through function 02h.
print:  ld a,(hl)
        or a
        ret z
        push hl
        ld e,a
        ld c,CONOUT
        call BDOS
        pop hl
        inc hl
        jr print
okText:   db "copied",13,10,0
failText: db "open failed",13,10,0
infcb:  db 0,"TEMP    MUS"
        ds 25,0
outfcb: db 0,"TEMP    MGS"
        ds 25,0
buffer: ds 128,0
