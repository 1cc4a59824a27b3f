-- Numeric loop: 10,000,000 additions.
local s = 0
for i = 1, 10000000 do
  s = s + i
end
print(s)
