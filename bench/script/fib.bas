' Recursive function: fib(30).
FUNCTION fib(n)
IF n < 2 THEN RETURN n
RETURN fib(n - 1) + fib(n - 2)
ENDFUNC
PRINT fib(30)
