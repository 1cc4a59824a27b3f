# The server rows of bench/run.sh, sourced by it (uses its helpers: row, pair,
# seconds, median, counted, within, both, ratio, sec, ms_row, gbench, say).
#
# Starts a throwaway MariaDB and PostgreSQL on 127.0.0.1 with the scripts of the ODBC
# integration tests (tests/db/odbc-env) in $work/odbc-env and stops them at the end.
# For each server kind: calvora-admin demo of 50,000 gages; start-up to the Overdue
# page against the server's own client reading the whole gage table; resident memory
# per gage (50,000 gages against an empty database); a filter keystroke and a post
# with the grid attached; the load test of bench_load.

odbc_env="$work/odbc-env"
odbc_scripts="$source_dir/tests/db/odbc-env"
server_kinds=${CALVORA_BENCH_SERVERS:-mariadb postgres}
load_clients=${CALVORA_BENCH_LOAD_CLIENTS:-20}
load_seconds=${CALVORA_BENCH_LOAD_SECONDS:-60}

stop_servers() { "$odbc_scripts/stop.sh" "$odbc_env" >/dev/null 2>&1 || true; }

say "starting MariaDB and PostgreSQL on 127.0.0.1 ($odbc_env)"
"$odbc_scripts/start.sh" "$odbc_env" >"$work/odbc-env.log" 2>&1 ||
  { cat "$work/odbc-env.log" >&2; echo "the database servers did not start" >&2; exit 1; }
trap stop_servers EXIT
# shellcheck disable=SC1091
. "$odbc_env/env.sh"

# server_client KIND DATABASE SQL: the server's own command-line client, output thrown away.
server_client() {
  case $1 in
    mariadb) mariadb --no-defaults -h127.0.0.1 -P"$CALVORA_MARIADB_PORT" -ucalvora -pcalvora "$2" -e "$3" ;;
    postgres) PGPASSWORD=calvora psql -q -h 127.0.0.1 -p "$CALVORA_POSTGRES_PORT" -U calvora -d "$2" -c "$3" ;;
  esac
}

# An empty second database beside "calvora", with a DSN file of its own.
empty_dsn() {
  local kind=$1 dsn="$odbc_env/$1-empty.dsn"
  server_client "$kind" calvora "CREATE DATABASE calvora_empty" >/dev/null
  sed 's/^DATABASE=.*/DATABASE=calvora_empty/' "$odbc_env/$kind.dsn" >"$dsn"
  "$bin/calvora-admin" init "$dsn" >/dev/null
  echo "$dsn"
}

for kind in $server_kinds; do
  dsn="$odbc_env/$kind.dsn"
  "$bin/calvora-admin" init "$dsn" >/dev/null
  say "$kind: calvora-admin demo --gages 50000 (one run)"
  server_demo() { "$bin/calvora-admin" demo "$dsn" --gages 50000 --today "$today"; }
  t=$(seconds server_demo)
  row "$kind: calvora-admin demo --gages 50000" "< 30 s" "$(sec "$t")" "-" "-" "$(within "$t" 30)"

  say "$kind: start-up on 50,000 gages against the server's own client reading gagemaster"
  : >"$work/startup-$kind.txt"
  server_startup() { "$bin/bench_startup" "$dsn" >>"$work/startup-$kind.txt"; }
  server_select() { server_client "$kind" calvora "SELECT * FROM gagemaster"; }
  pair server_startup server_select
  su=$(startup_value "$work/startup-$kind.txt" | counted | awk '{ for (i = 1; i <= NF; i++) printf "%.3f ", $i / 1000 }' | median)
  mem=$(memory_value "$work/startup-$kind.txt" | counted | median)
  client=$([ "$kind" = mariadb ] && echo "mariadb -e" || echo "psql -c")
  row "$kind: start-up to the Overdue page, 50,000" "<= 2x ref" "$(sec "$su") (process $(sec "$pair_a"))" \
    "$client 'SELECT * FROM gagemaster': $(sec "$pair_b")" "$(ratio "$su" "$pair_b")" \
    "$(within "$(awk -v a="$su" -v b="$pair_b" 'BEGIN { print a / b }')" 2)"

  say "$kind: resident memory, 50,000 gages against an empty database"
  empty=$(empty_dsn "$kind")
  : >"$work/startup-$kind-empty.txt"
  for ((i = 0; i <= runs; i++)); do "$bin/bench_startup" "$empty" >>"$work/startup-$kind-empty.txt"; done
  mem0=$(memory_value "$work/startup-$kind-empty.txt" | counted | median)
  per_gage=$(awk -v a="$mem0" -v b="$mem" 'BEGIN { printf "%.2f", (b - a) * 1024 / 50000 }')
  row "$kind: resident memory after start-up, 50,000" "< 1 KiB per gage" \
    "$mem MiB ($per_gage KiB per gage)" "empty database: $mem0 MiB" "-" "$(within "$per_gage" 1)"

  say "$kind: filter keystroke and post with the grid attached (bench_ui)"
  bench_db="$dsn" gbench bench_ui "grid-$kind" --benchmark_filter='BM_FilterKeystroke/0$|BM_PostWithGrid/0'
  ms_row "$kind: filter keystroke, plain, 50,000" "grid-$kind" BM_FilterKeystroke/0 "< 15 ms" 15
  ms_row "$kind: post of a gage, grid attached" "grid-$kind" BM_PostWithGrid/0 "< 20 ms" 20

  if [ -x "$bin/bench_load" ]; then
    say "$kind: load test, $load_clients clients for $load_seconds s (bench_load)"
    "$bin/bench_load" --clients "$load_clients" --seconds "$load_seconds" "$dsn" >"$work/load-$kind.txt" 2>&1 ||
      { cat "$work/load-$kind.txt" >&2; echo "bench_load failed on $kind" >&2; }
    ops=$(sed -n 's/^operations per second: //p' "$work/load-$kind.txt")
    checks=$(sed -n 's/^checks: //p' "$work/load-$kind.txt")
    met=$(grep -q '^checks: all passed' "$work/load-$kind.txt" && echo yes || echo no)
    row "$kind: load test, $load_clients clients x $load_seconds s" "no loss, only conflicts" \
      "${ops:-?} operations/s" "${checks:-see $work/load-$kind.txt}" "-" "$met"
  fi
done

stop_servers
trap - EXIT
