' WHILE loop with a condition in the body: the steps of the Collatz
' sequences of 1 to 30,000 added up.
total = 0
FOR n = 1 TO 30000
x = n
WHILE x <> 1
IF x MOD 2 = 0 THEN
x = x / 2
ELSE
x = 3 * x + 1
ENDIF
total = total + 1
ENDWHILE
NEXT
PRINT total
