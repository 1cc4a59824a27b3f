-- WHILE loop with a condition in the body: the steps of the Collatz
-- sequences of 1 to 30,000 added up.
local total = 0
for n = 1, 30000 do
  local x = n
  while x ~= 1 do
    if x % 2 == 0 then
      x = x // 2
    else
      x = 3 * x + 1
    end
    total = total + 1
  end
end
print(total)
