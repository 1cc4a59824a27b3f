' Nested FOR loops: 2,500 x 2,500 products added up.
s = 0
FOR i = 1 TO 2500
FOR j = 1 TO 2500
s = s + i * j
NEXT
NEXT
PRINT s
