' String building: 200 strings of 1,000 appended characters each.
total = 0
FOR j = 1 TO 200
s$ = ""
FOR i = 1 TO 1000
s$ = s$ + "x"
NEXT
total = total + len(s$)
NEXT
PRINT total
