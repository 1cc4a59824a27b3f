#!/usr/bin/env bash
# Takes the manual's screenshots from the real program: Calvora64 on a demo database in
# an X server of its own (Xvfb with openbox), driven by clicks and keys through xdotool
# as a user would, each page captured from the screen. Run it after a build; the PNG
# files go to docs/manual/images/ and are committed with the manual.
#   docs/manual/make-screenshots.sh [PROGRAM_FOLDER]   (default: build/bin)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$here/build/bin}" && pwd)
images="$here/docs/manual/images"
# A fixed folder: the pages that show the data folder's path show the same one each run,
# so the pictures change only when the program does.
work=/tmp/calvora-manual-screenshots
rm -rf "$work"
mkdir -p "$images"

. "$here/tests/app/real-window-env.sh"
prepare_data_folder "$work/home" "$bin/calvora-admin" 300 11 "Check In" "Check Out" "Calibrate" "Edit Gage" \
  "Add New Gage" "Delete Gage" "Edit Calibration History" "Administration" "Settings" "Edit Reports"
# The starter report templates, named in the settings as the run command does.
cp "$here"/resources/reports/*.fr3 "$udf/"
cat >>"$udf/Calvora.ini" <<'INI'
OverDueReport=OverDueReport.fr3
GageReport=GageReport.fr3
CheckOutReport=CheckOutReport.fr3
CalibrationReport=CalibrationReport.fr3
CalibrationHistoryReport=CalibrationHistoryReport.fr3
INI

app="" wm=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb 171 199 "$work/xvfb.log"
export QT_QPA_PLATFORM=xcb
openbox >"$work/wm.log" 2>&1 &
wm=$!
sleep 0.5

"$bin/Calvora64" >"$work/app.log" 2>&1 &
app=$!
for _ in $(seq 1 100); do
  wmctrl -l 2>/dev/null | grep -q ' Calvora$' && break
  kill -0 "$app" 2>/dev/null || { echo "Calvora64 ended:"; cat "$work/app.log"; exit 1; }
  sleep 0.2
done
main=$(wmctrl -l | awk '$NF == "Calvora" { print $1; exit }')
[ -n "$main" ] || { echo "the main window did not appear"; exit 1; }
# One size for every picture: the window fills the top left 1024 x 700 of the screen.
wmctrl -i -r "$main" -e 0,0,0,1024,700
sleep 1

# Clicks at window coordinates (the window's top left is the screen's top left): the
# places of the tabs and File menu items in the default theme at this window size. When
# the ribbon or the File menu changes, look at the pictures and correct them here.
click() { xdotool mousemove --window "$main" "$1" "$2" click 1; sleep "${3:-1}"; }
tab() {
  case $1 in
    Overdue) click 136 16 ;; "Find Gage") click 223 16 ;; "Edit Gage") click 313 16 ;;
    Calibration) click 407 16 ;; Check-In) click 497 16 ;;
  esac
}
# The File menu's items, top to bottom, 28 pixels apart.
menu_item() { click 80 $((140 + 28 * $1)); }
shot() { import -window "${2:-$main}" "$images/$1.png"; }

tab Overdue; shot overdue
tab "Find Gage"; shot find-gage
# The first gage of the list is the current gage on Edit Gage and Calibration.
click 150 220
tab "Edit Gage"; shot edit-gage
tab Calibration; shot calibration
tab Check-In; shot check-in
# The scan dialog (Ctrl+F) over the Check-In page.
xdotool key --window "$main" ctrl+f
sleep 1.5
scan=$(wmctrl -l | awk '$NF != "Calvora" && $0 ~ /Scan/ { print $1; exit }')
[ -n "$scan" ] && shot scan "$scan"
xdotool key Escape
sleep 0.5

click 33 16  # File
n=0
for page in settings-database settings-calibration settings-reports settings-tables settings-status \
  settings-labels settings-other; do
  menu_item $n; shot "$page"; n=$((n + 1))
done
menu_item 10; shot security

# The report designer on the Gage Report, opened with its Edit button on Settings - Reports.
menu_item 2
click 949 243 3
designer=$(wmctrl -l | awk '$NF != "Calvora" { print $1 }' | tail -1)
if [ -n "$designer" ]; then
  wmctrl -i -r "$designer" -e 0,0,0,1024,700
  sleep 1
  shot report-designer "$designer"
fi

# Small files: 256 colours, then the best lossless compression at hand.
for f in "$images"/*.png; do
  if command -v pngquant >/dev/null; then pngquant --force --skip-if-larger --strip --ext .png 256 "$f" || true
  else convert "$f" -strip -colors 256 "$f"; fi
  if command -v optipng >/dev/null; then optipng -quiet -o2 "$f"; fi
done
ls -l "$images"
