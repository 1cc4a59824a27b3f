' Numeric loop: 10,000,000 additions.
s = 0
FOR i = 1 TO 10000000
s = s + i
NEXT
PRINT s
