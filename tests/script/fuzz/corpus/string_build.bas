' String building: 200,000 appends of one character, then its length.
s$ = ""
FOR i = 1 TO 200000
s$ = s$ + "x"
NEXT
PRINT len(s$)
