-- String building: 200 strings of 1,000 appended characters each.
local total = 0
for j = 1, 200 do
  local s = ""
  for i = 1, 1000 do
    s = s .. "x"
  end
  total = total + #s
end
print(total)
