-- Nested FOR loops: 2,500 x 2,500 products added up.
local s = 0
for i = 1, 2500 do
  for j = 1, 2500 do
    s = s + i * j
  end
end
print(s)
