i = 0
REPEAT
i = i + 1
IF i = 2 THEN CONTINUE
IF i > 5 THEN BREAK
PRINT i; hex$(i), item$("a" / "b", i)
UNTIL i > 10
FOR j = 10 TO 1 STEP -2
IF j MOD 4 = 0 THEN
PRINT "x"
ELSE
PRINT j ^ 2 ?< 50
ENDIF
NEXT j
p# = this#
x = number(p#) + count("a") + val("1e3")
