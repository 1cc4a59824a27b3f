FUNCTION f$(a, b$) LOCAL x, y$
y$ = b$ + str$(a)
RETURN y$ - 1
ENDFUNC
PRINT f$(1, "ab"); left$("abc", 2), mid$("abcdef", 2, 3)
GOSUB 100
END
100 INPUT "p", v
RETURN
