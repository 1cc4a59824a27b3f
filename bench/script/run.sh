#!/usr/bin/env bash
# Times each benchmark script with calvora-basic and with lua5.4, side by side.
# Usage: bench/script/run.sh [path/to/calvora-basic] [repetitions]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
basic="${1:-$here/../../build/bin/calvora-basic}"
reps="${2:-3}"
command -v lua5.4 >/dev/null || { echo "lua5.4 is not installed" >&2; exit 1; }
[ -x "$basic" ] || { echo "calvora-basic not found: $basic" >&2; exit 1; }

# Best of $reps wall-clock runs, in seconds.
best() {
  local best=""
  for _ in $(seq "$reps"); do
    local s e t
    s=$(date +%s.%N)
    "$@" >/dev/null
    e=$(date +%s.%N)
    t=$(awk -v s="$s" -v e="$e" 'BEGIN { printf "%.6f", e - s }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  printf '%.3f' "$best"
}

printf '%-14s %10s %10s %8s\n' benchmark basic_s lua_s ratio
for name in numeric_loop fib nested_for string_funcs string_build while_loop; do
  want=$(lua5.4 "$here/$name.lua")
  got=$("$basic" "$here/$name.bas" | tr -d ' ')
  if ! awk -v a="$got" -v b="$want" 'BEGIN { exit !(a + 0 == b + 0) }'; then
    echo "$name: results differ (basic $got, lua $want)" >&2
  fi
  b=$(best "$basic" "$here/$name.bas")
  l=$(best lua5.4 "$here/$name.lua")
  printf '%-14s %10s %10s %8s\n' "$name" "$b" "$l" "$(awk -v b="$b" -v l="$l" 'BEGIN { printf "%.2f", b / l }')"
done
