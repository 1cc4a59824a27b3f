#!/usr/bin/env bash
# Starts Calvora64 in a real X window (Xvfb with a window manager) on a fresh data
# folder holding a demo database, waits for the main window, takes a screenshot, closes
# the window through the window manager and checks that the close sequence ran.
#   smoke.sh CALVORA64 CALVORA_ADMIN OUTPUT_FOLDER
set -euo pipefail
app=$1
admin=$2
out=$3

. "$(dirname "$0")/real-window-env.sh"
user=$(id -un)
prepare_data_folder "$out" "$admin" 2000 7 "Check In" "Check Out" "Calibrate" "Edit Gage" "Add New Gage" \
  "Delete Gage" "Edit Calibration History" "Administration" "Settings" "Edit Reports"
wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
start_xvfb 91 140 "$out/xvfb.log"
# A real window: whatever platform the test run asks for elsewhere, this one uses X.
export QT_QPA_PLATFORM=xcb
openbox >"$out/wm.log" 2>&1 &
wm=$!
sleep 0.5

# One run: start, wait for the main window, close it through the window manager.
run_once() {
  local shot=$1
  "$app" >"$out/app.log" 2>&1 &
  pid=$!
  found=""
  for _ in $(seq 1 100); do
    if wmctrl -l 2>/dev/null | grep -q 'Calvora'; then found=1; break; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  if [ -z "$found" ]; then
    echo "the main window did not appear"; cat "$out/app.log"; kill "$pid" 2>/dev/null || true; exit 1
  fi
  sleep 1
  if [ -n "$shot" ]; then
    import -window root "$shot"
    # The main window (the managed window captioned exactly "Calvora") carries the
    # program's icon. Asked by window id: other windows of the program, mapped or not,
    # may carry a name too.
    local id has_icon=""
    # Up to 10 s: under a full parallel test run the window manager can be slow.
    for _ in $(seq 1 20); do
      id=$(wmctrl -l | awk '{ title=$0; sub(/^[^ ]+ +[^ ]+ +[^ ]+ /, "", title); if (title == "Calvora") print $1 }' | head -1)
      if [ -n "$id" ] && xprop -id "$id" _NET_WM_ICON 2>/dev/null | grep -q 'Icon ('; then has_icon=1; break; fi
      sleep 0.5
    done
    [ -n "$has_icon" ] || { echo "the main window has no icon"; wmctrl -l; exit 1; }
  fi
  wmctrl -c Calvora
  rc=0
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "the program did not end after its window was closed"; kill "$pid"; exit 1; fi
  wait "$pid" || rc=$?
  [ "$rc" -eq 0 ] || { echo "exit status $rc"; cat "$out/app.log"; exit 1; }
}

splitter_section() {
  awk '/^\[/{inside=tolower($0)=="[splitter]"; next} inside && NF' "$1"
}

run_once "$out/screenshot.png"
# The close sequence stores the user's layouts.
layout="$udf/CalvoraGrid1$user.ini"
[ -f "$layout" ] || { echo "no layout file was written on close"; ls "$udf"; exit 1; }
# Under a window manager with frames, starting and closing again leaves the window
# size and the splitter positions as they were.
first=$(splitter_section "$layout")
for run in 2 3 4 5; do
  run_once ""
  now=$(splitter_section "$layout")
  if [ "$now" != "$first" ]; then
    echo "layout changed after run $run:"; diff <(echo "$first") <(echo "$now"); exit 1
  fi
done
echo "smoke test passed; screenshot: $out/screenshot.png"
