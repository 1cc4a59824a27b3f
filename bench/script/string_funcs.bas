' String functions: each character of a 450-character text read with mid$ and
' asc, and each of its beginnings taken with left$ and measured with len;
' 2,000 times over.
t$ = ""
FOR i = 1 TO 10
t$ = t$ + "The quick brown fox jumps over the lazy dog. "
NEXT
total = 0
FOR k = 1 TO 2000
FOR i = 1 TO len(t$)
total = total + asc(mid$(t$, 1, i)) + len(left$(t$, i))
NEXT
NEXT
PRINT total
