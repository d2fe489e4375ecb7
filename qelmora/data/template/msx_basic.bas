10 ' Program name:
20 ' Skeleton: set-up, main loop until ESC, clean end
30 SCREEN 1:COLOR 15,1,1:WIDTH 32:KEY OFF
40 DEFINT A-Z
50 ON STOP GOSUB 9000:STOP ON
60 GOSUB 1000
100 ' Main loop
110 K$=INKEY$
120 IF K$=CHR$(27) THEN 9000
130 GOSUB 2000
140 GOTO 110
1000 ' Set-up: variables, sprites, screen
1010 CLS:LOCATE 0,0:PRINT "Press ESC to end"
1020 RETURN
2000 ' One turn of the main loop
2010 RETURN
9000 ' End
9010 SCREEN 0:KEY ON:END
