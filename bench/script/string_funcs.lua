-- String functions: each character of a 450-character text read with
-- string.sub and string.byte, and each of its beginnings taken with string.sub
-- and measured with #; 2,000 times over.
local t = ""
for i = 1, 10 do
  t = t .. "The quick brown fox jumps over the lazy dog. "
end
local total = 0
for k = 1, 2000 do
  for i = 1, #t do
    total = total + string.byte(string.sub(t, i, i)) + #string.sub(t, 1, i)
  end
end
print(total)
