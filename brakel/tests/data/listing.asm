; compiled listing
org 33024
__begin_program:
 call _main
__end_program:
 ret
_main:
  ; indented comment
 ld hl,_str1
 call _print
 ret
_x:
 defw 0
_buf:
 defs 10
 defb 0
_rand:
 ld   de,0
 ld   hl,(__rand+1)
 ld   (_rand+1),hl
 ret
_after:
 ld   de,0
_str1:
 defb "hi",0
__satbl: defs 4
__satblad: defw 0
_p0_init:
 ld a,1
 ret
_end:
 nop
