x = 0
WHILE x < 3
x = x + 1
ENDWHILE
PRINT x