#!/usr/bin/env bash
# Runs every benchmark of Calvora and prints one table: each measure with its
# goal, the value measured, the reference measured in the same run and the
# ratio of the two.
#
#   bench/run.sh [-n RUNS] [-B BUILD_DIR] [--no-build] [--skip NAMES]
#
#   -n RUNS       runs of each timed command, median reported (default 5)
#   -B BUILD_DIR  the build folder (default: build/ in the source tree); it is
#                 configured as RelWithDebInfo with Ninja when it has no cache yet
#   --no-build    use the programs already built
#   --skip NAMES  comma-separated groups to leave out: startup, memory, grid,
#                 post, calibration, audit, report, clean, script, shrinkwell,
#                 demo, import, server (MariaDB and PostgreSQL through ODBC, see
#                 bench/server/rows.sh)
#
# Needs cmake, ninja, sqlite3 and lua5.4 (Debian packages cmake, ninja-build,
# sqlite3, lua5.4); the server rows need what the ODBC integration tests need. The demo databases (50,000 and 200,000 gages) are made by
# calvora-admin in the build folder and kept until calvora-admin changes.
# The machine should be quiet: the figures are whole-program wall-clock times,
# and every ratio is taken against a reference timed in turn with the measure
# in the same run, so that a slower moment of the machine hits both.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/.." && pwd)"
build_dir="$source_dir/build"
runs=5
build=1
skip=","

while [ $# -gt 0 ]; do
  case "$1" in
    -n) runs="$2"; shift 2 ;;
    -B) build_dir="$2"; shift 2 ;;
    --no-build) build=0; shift ;;
    --skip) skip=",$2,"; shift 2 ;;
    -h|--help) sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown option: $1 (see --help)" >&2; exit 2 ;;
  esac
done
case "$runs" in ''|*[!0-9]*|0) echo "-n needs a positive number" >&2; exit 2 ;; esac
build_dir="$(mkdir -p "$build_dir" && cd "$build_dir" && pwd)"
bin="$build_dir/bin"
work="$build_dir/bench-work"
mkdir -p "$work"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

wanted() { [[ "$skip" != *",$1,"* ]]; }
say() { echo "== $*" >&2; }
need() { command -v "$1" >/dev/null || { echo "$1 is not installed ($2)" >&2; exit 1; }; }
need sqlite3 "Debian package sqlite3"
wanted script && need lua5.4 "Debian package lua5.4"

# ---- build -------------------------------------------------------------------

if [ "$build" = 1 ]; then
  need cmake "Debian package cmake"
  if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    say "configuring $build_dir"
    cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
  case "$build_type" in
    Release|RelWithDebInfo|MinSizeRel) ;;
    *) echo "warning: $build_dir is a '$build_type' build; figures of a debug build mean little" >&2 ;;
  esac
  say "building the benchmark programs"
  cmake --build "$build_dir" --target bench_db bench_audit bench_clean bench_ui bench_startup bench_calibration bench_reports bench_load calvora-basic Shrinkwell calvora-admin \
    >"$work/build.log" 2>&1 || { tail -30 "$work/build.log" >&2; echo "the build failed; whole log: $work/build.log" >&2; exit 1; }
fi
programs=calvora-admin
{ wanted startup || wanted memory; } && programs="$programs bench_startup"
{ wanted grid || wanted post; } && programs="$programs bench_ui"
wanted calibration && programs="$programs bench_calibration"
wanted audit && programs="$programs bench_audit"
wanted report && programs="$programs bench_reports"
wanted script && programs="$programs calvora-basic"
wanted shrinkwell && programs="$programs Shrinkwell"
wanted clean && programs="$programs bench_clean"
for program in $programs; do
  [ -x "$bin/$program" ] || { echo "$bin/$program is missing: build it, or run without --no-build" >&2; exit 1; }
done

# ---- timing helpers ----------------------------------------------------------

# Seconds a command takes, its output thrown away; stops the run if it fails.
seconds() {
  local start end
  start=$EPOCHREALTIME
  if ! "$@" >/dev/null 2>"$work/last-error.txt"; then
    echo "failed: $*" >&2
    cat "$work/last-error.txt" >&2
    exit 1
  fi
  end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f", e - s }'
}

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.6f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs "prepare_a; time A; prepare_b; time B" $runs times in turn (after one
# run of each that is not counted) and sets pair_a and pair_b to the medians.
# A and B are shell functions; prepare steps are optional functions too.
# pair_ratio is the median of the runs' own ratios A/B, which a drift of the machine's
# speed between runs does not move as it moves the two medians.
pair() {
  local a=$1 b=$2 prep_a=${3:-} prep_b=${4:-} as="" bs="" rs="" i
  for ((i = 0; i <= runs; i++)); do
    [ -n "$prep_a" ] && "$prep_a"
    local ta; ta=$(seconds "$a")
    [ -n "$prep_b" ] && "$prep_b"
    local tb; tb=$(seconds "$b")
    if [ "$i" -gt 0 ]; then
      as="$as $ta"; bs="$bs $tb"
      rs="$rs $(awk -v a="$ta" -v b="$tb" 'BEGIN { if (b > 0) printf "%.6f", a / b }')"
    fi
  done
  pair_a=$(echo "$as" | median)
  pair_b=$(echo "$bs" | median)
  pair_ratio=$(echo "$rs" | median)
}

# ---- the table ---------------------------------------------------------------

rows=()
# row MEASURE GOAL VALUE REFERENCE RATIO MET
row() { rows+=("$1|$2|$3|$4|$5|$6"); }
ms() { awk -v s="$1" 'BEGIN { printf "%.1f ms", s * 1000 }'; }
sec() { awk -v s="$1" 'BEGIN { printf "%.2f s", s }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "-" }'; }
# yes when value <= limit
within() { awk -v v="$1" -v l="$2" 'BEGIN { print (v <= l ? "yes" : "no") }'; }
both() { [ "$1" = yes ] && [ "$2" = yes ] && echo yes || echo no; }

print_table() {
  printf '%s\n' "measure|goal|value|reference (same run)|ratio|met" "${rows[@]}" |
    awk -F'|' '
      { for (i = 1; i <= NF; i++) { cell[NR, i] = $i; if (length($i) > w[i]) w[i] = length($i) } n = NR }
      END {
        for (r = 1; r <= n; r++) {
          line = ""
          for (i = 1; i <= 6; i++) line = line sprintf("%-" w[i] "s", cell[r, i]) (i < 6 ? "  " : "")
          print line
          if (r == 1) { line = ""; for (i = 1; i <= 6; i++) { d = sprintf("%" w[i] "s", ""); gsub(/ /, "-", d); line = line d (i < 6 ? "  " : "") } print line }
        }
      }'
}

# ---- demo databases ----------------------------------------------------------

today=2026-12-14   # the day the benchmark programs make their demo data for
db50="$build_dir/demo-50000.db"
db200="$build_dir/demo-200000.db"

# Makes a demo database of N gages into FILE (a new file).
make_demo() {
  rm -f "$2" "$2-wal" "$2-shm" "$2.lock"
  "$bin/calvora-admin" init "$2" >/dev/null
  "$bin/calvora-admin" demo "$2" --gages "$1" --today "$today" >/dev/null
}
# A cached database is remade when calvora-admin changed after it was made.
fresh() { [ -s "$1" ] && [ "$1" -nt "$bin/calvora-admin" ]; }
demo50() { make_demo 50000 "$work/demo-new.db"; }

if wanted demo; then
  say "calvora-admin demo --gages 50000 (one run)"
  t=$(seconds demo50)
  row "calvora-admin demo --gages 50000" "< 15 s" "$(sec "$t")" "-" "-" "$(within "$t" 15)"
  if ! fresh "$db50"; then
    mv -f "$work/demo-new.db" "$db50"
    rm -f "$work/demo-new.db"* "$db50-wal" "$db50-shm"
  fi
  rm -f "$work/demo-new.db"*
fi
if ! fresh "$db50"; then
  say "making $db50"
  make_demo 50000 "$db50"
fi
if (wanted startup || wanted memory) && ! fresh "$db200"; then
  say "making $db200 (takes a few times as long as the 50,000-gage one)"
  make_demo 200000 "$db200"
fi

# ---- start-up and memory -----------------------------------------------------

startup_value() { sed -n 's/^start-up to the Overdue page: \([0-9]*\) ms.*/\1/p' "$1"; }
memory_value() { sed -n 's/^resident memory: \([0-9]*\) MiB.*/\1/p' "$1"; }

# bench_startup prints its own figures: the time from creating the main window
# to the Overdue page shown, and the resident memory then.
sqlite_select() { sqlite3 "$db50" "SELECT * FROM gagemaster"; }
startup50() { "$bin/bench_startup" "$db50" >>"$work/startup50-all.txt"; }
startup200() { "$bin/bench_startup" "$db200" >>"$work/startup200-all.txt"; }
# The figures of the counted runs (the first run of each is not counted).
counted() { tail -n "$runs" | tr '\n' ' '; }

if wanted startup || wanted memory; then
  say "start-up on 50,000 gages against sqlite3 reading gagemaster"
  : >"$work/startup50-all.txt"
  pair startup50 sqlite_select
  # Inside-program figure of the counted runs (the first, not counted, is dropped).
  su50=$(startup_value "$work/startup50-all.txt" | counted | awk '{ for (i = 1; i <= NF; i++) printf "%.3f ", $i / 1000 }' | median)
  mem50=$(memory_value "$work/startup50-all.txt" | counted | median)
  ref=$pair_b
  if wanted startup; then
    row "start-up to the Overdue page, 50,000" "<= 3x ref, < 0.5 s" "$(sec "$su50") (process $(sec "$pair_a"))" \
      "sqlite3 SELECT * FROM gagemaster: $(sec "$ref")" "$(ratio "$su50" "$ref")" \
      "$(both "$(within "$(awk -v a="$su50" -v b="$ref" 'BEGIN { print a / b }')" 3)" "$(within "$su50" 0.5)")"
  fi
  say "start-up on 200,000 gages"
  : >"$work/startup200-all.txt"
  for ((i = 0; i <= runs; i++)); do seconds startup200 >/dev/null; done
  su200=$(startup_value "$work/startup200-all.txt" | counted | awk '{ for (i = 1; i <= NF; i++) printf "%.3f ", $i / 1000 }' | median)
  mem200=$(memory_value "$work/startup200-all.txt" | counted | median)
  wanted startup && row "start-up to the Overdue page, 200,000" "< 1.5 s" "$(sec "$su200")" "-" "-" "$(within "$su200" 1.5)"
  if wanted memory; then
    per_gage=$(awk -v a="$mem50" -v b="$mem200" 'BEGIN { printf "%.2f", (b - a) * 1024 / 150000 }')
    row "resident memory after start-up, 50,000" "< 200 MB at 100,000" "$mem50 MiB" "-" "-" "-"
    row "resident memory after start-up, 200,000" "< 1 KiB per gage" "$mem200 MiB ($per_gage KiB per gage)" \
      "-" "-" "$(within "$per_gage" 1)"
  fi
fi

# ---- Google Benchmark programs -------------------------------------------------

# gbench PROGRAM NAME [ARGS]: runs a benchmark program of the build on the 50,000-gage
# file (or on $bench_db when set), $runs repetitions, its aggregates as CSV into $work/NAME.csv.
gbench() {
  local program=$1 name=$2
  shift 2
  CALVORA_BENCH_DB="${bench_db:-$db50}" "$bin/$program" --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
    --benchmark_format=csv "$@" >"$work/$name.csv" 2>"$work/$name-err.txt" ||
    { cat "$work/$name-err.txt" >&2; exit 1; }
}
# gbench_median NAME CASE: the median time of a case, in the unit its program reports.
gbench_median() { awk -F, -v n="\"$2_median\"" '$1 == n { print $3 }' "$work/$1.csv"; }
# ms_row MEASURE NAME CASE GOAL LIMIT: a row for a case timed in ms; LIMIT "-" for none.
ms_row() {
  local v; v=$(gbench_median "$2" "$3")
  [ -n "$v" ] || return 0
  local met=-
  [ "$5" = - ] || met=$(within "$v" "$5")
  row "$1" "$4" "$(awk -v v="$v" 'BEGIN { printf "%.1f ms", v }')" "-" "-" "$met"
}

# ---- grid: keystrokes and a post ----------------------------------------------

if wanted grid || wanted post; then
  filter='BM_FilterKeystroke/[01]$|BM_FirstFilterKeystrokeAfterReopen|BM_PostWithGrid'
  wanted grid || filter='BM_PostWithGrid'
  wanted post || filter='BM_FilterKeystroke/[01]$|BM_FirstFilterKeystrokeAfterReopen'
  say "grid benchmarks (bench_ui)"
  gbench bench_ui grid --benchmark_filter="$filter"
  if wanted grid; then
    ms_row "filter keystroke, plain, 50,000" grid BM_FilterKeystroke/0 "< 15 ms" 15
    ms_row "filter keystroke, sorted, 50,000" grid BM_FilterKeystroke/1 "< 15 ms" 15
    ms_row "first keystroke after a reopen, text" grid BM_FirstFilterKeystrokeAfterReopen/0 "< 15 ms" 15
    ms_row "first keystroke after a reopen, date" grid BM_FirstFilterKeystrokeAfterReopen/1 "< 15 ms" 15
  fi
  if wanted post; then
    ms_row "post of a gage, grid attached, plain" grid BM_PostWithGrid/0 "< 10 ms (saving)" 10
    ms_row "post of a gage, grid attached, sorted" grid BM_PostWithGrid/1 "< 10 ms (saving)" 10
  fi
fi

# ---- the Calibration page: one save, one page load ------------------------------

if wanted calibration; then
  say "calibration save and page load on a copy of the 50,000-gage file (bench_calibration)"
  gbench bench_calibration calibration
  ms_row "save a calibration (row, due date, 10 results), 50,000" calibration BM_SaveCalibration/real_time "< 10 ms" 10
  ms_row "Calibration page load, 20 calibrations, repaint" calibration BM_LoadCalibrationPage/real_time "-" -
  ms_row "Save New Calibration in the window, lists read again, 50,000" calibration BM_SaveCalibrationInWindow/real_time "-" -
fi

# ---- the audit trail's share of a save and of a bulk edit --------------------------

if wanted audit; then
  say "audit trail: calibration save and a 10,000-row bulk edit, without and with the trail (bench_audit)"
  gbench bench_audit audit
  audit_row() {
    local plain audited
    plain=$(gbench_median audit "$2/0/real_time")
    audited=$(gbench_median audit "$2/1/real_time")
    [ -n "$plain" ] && [ -n "$audited" ] || return 0
    row "$1" "< 1.2x without the trail" "$(awk -v v="$audited" 'BEGIN { printf "%.1f ms", v }')" \
      "without: $(awk -v v="$plain" 'BEGIN { printf "%.1f ms", v }')" "$(ratio "$audited" "$plain")" \
      "$(awk -v a="$audited" -v b="$plain" 'BEGIN { print (a <= 1.2 * b ? "yes" : "no") }')"
  }
  audit_row "audit trail: save a calibration (row, due date, 10 results)" BM_SaveCalibration
  audit_row "audit trail: bulk edit of 10,000 rows (calvora-basic setselect)" BM_BulkEdit
fi

# ---- a 10,000-row report to PDF -------------------------------------------------

if wanted report; then
  say "10,000-row Gage report to PDF (bench_reports)"
  gbench bench_reports report --benchmark_filter='BM_GageReportToPdf'
  v=$(gbench_median report BM_GageReportToPdf/real_time)
  [ -n "$v" ] && v=$(awk -v v="$v" 'BEGIN { print v / 1000 }') &&
    row "Gage report, 10,000 rows, to PDF" "< 3 s" "$(sec "$v")" "-" "-" "$(within "$v" 3)"
fi

# ---- script engine against Lua 5.4 -------------------------------------------

if wanted script; then
  for bas in "$here"/script/*.bas; do
    name=$(basename "$bas" .bas)
    lua="$here/script/$name.lua"
    [ -f "$lua" ] || continue
    want=$(lua5.4 "$lua")
    got=$("$bin/calvora-basic" "$bas" | tr -d ' ')
    if ! awk -v a="$got" -v b="$want" 'BEGIN { exit !(a == b || (a != "" && a + 0 == b + 0)) }'; then
      echo "warning: $name: the results differ (calvora-basic: $got, lua5.4: $want)" >&2
    fi
    say "script $name against Lua 5.4"
    run_basic() { "$bin/calvora-basic" "$bas"; }
    run_lua() { lua5.4 "$lua"; }
    pair run_basic run_lua
    row "script: $name" "<= 1.5x Lua 5.4" "$(sec "$pair_a")" "lua5.4: $(sec "$pair_b")" "$(ratio "$pair_ratio" 1)" \
      "$(within "$pair_ratio" 1.5)"
  done
fi

# ---- Clean Database against the row-by-row walk --------------------------------

if wanted clean; then
  say "Clean Database on the 50,000-gage file with 5 % of the gages deleted (bench_clean)"
  gbench bench_clean clean
  clean_case() { awk -v v="$(gbench_median clean "$1/iterations:1/real_time")" 'BEGIN { print v / 1000 }'; }
  set_based=$(clean_case BM_CleanDatabase)
  walked=$(clean_case BM_CleanDatabaseRowByRow)
  row "Clean Database, 50,000, 5 % dead links" "< 2 s" "$(sec "$set_based")" "row-by-row walk: $(sec "$walked")" \
    "$(ratio "$set_based" "$walked")" "$(within "$set_based" 2)"
fi

# ---- Shrinkwell against VACUUM INTO -------------------------------------------

if wanted shrinkwell; then
  say "Shrinkwell against sqlite3 VACUUM INTO, each on a fresh copy of the 50,000-gage file"
  copy_a() { rm -f "$work"/sw.db* "$work/tmp_sw.db"; cp "$db50" "$work/sw.db"; }
  copy_b() { rm -f "$work"/vi.db* "$work/vi-into.db"; cp "$db50" "$work/vi.db"; }
  run_shrinkwell() {
    "$bin/Shrinkwell" "$work/sw.db" >"$work/shrinkwell.txt"
    grep -q '^Renameing temp file$' "$work/shrinkwell.txt" || { cat "$work/shrinkwell.txt" >&2; return 1; }
  }
  run_vacuum() { sqlite3 "$work/vi.db" "VACUUM INTO '$work/vi-into.db'"; }
  pair run_shrinkwell run_vacuum copy_a copy_b
  row "Shrinkwell, 50,000-gage file" "<= 1.1x VACUUM INTO" "$(sec "$pair_a")" "sqlite3 VACUUM INTO: $(sec "$pair_b")" \
    "$(ratio "$pair_ratio" 1)" "$(within "$pair_ratio" 1.1)"
  rm -f "$work"/sw.db* "$work"/tmp_sw.db "$work"/vi.db* "$work/vi-into.db"
fi

# ---- CSV import of 10,000 gages against sqlite3's .import -------------------------

if wanted import; then
  say "calvora-admin import of a 10,000-gage CSV file into an empty database, against sqlite3 .import"
  make_demo 10000 "$work/import-source.db"
  "$bin/calvora-admin" export "$work/import-source.db" --table gagemaster --out "$work/gages-10000.csv" --no-bom >/dev/null
  empty_a() { rm -f "$work"/import-a.db*; "$bin/calvora-admin" init "$work/import-a.db" >/dev/null; }
  empty_b() { rm -f "$work"/import-b.db*; }
  run_import() { "$bin/calvora-admin" import "$work/import-a.db" --table gagemaster --in "$work/gages-10000.csv"; }
  run_sqlite_import() { sqlite3 "$work/import-b.db" ".import --csv $work/gages-10000.csv gagemaster"; }
  pair run_import run_sqlite_import empty_a empty_b
  row "CSV import, 10,000 new gages" "< 5 s" "$(sec "$pair_a")" "sqlite3 .import: $(sec "$pair_b")" \
    "$(ratio "$pair_ratio" 1)" "$(within "$pair_a" 5)"
  rm -f "$work"/import-*.db* "$work/gages-10000.csv"
fi
# ---- MariaDB and PostgreSQL through ODBC ---------------------------------------

# shellcheck source=server/rows.sh
wanted server && . "$here/server/rows.sh"

# ---- result --------------------------------------------------------------------

echo
echo "Calvora benchmarks: $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), medians of $runs runs"
print_table
