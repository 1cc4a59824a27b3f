#!/usr/bin/env bash
# Starts Calvora64 in a real X session with the accessibility bus (AT-SPI) on and walks
# its accessibility tree the way a screen reader does (atspi_check.py).
#   atspi.sh CALVORA64 CALVORA_ADMIN OUTPUT_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=$1
admin=$2
out=$3

. "$here/real-window-env.sh"
prepare_data_folder "$out" "$admin" 200 3 Settings Administration "Edit Gage"
start_xvfb 141 190 "$out/xvfb.log"
trap 'kill $xvfb 2>/dev/null || true' EXIT
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

launcher=""
for l in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$l" ] && launcher=$l && break
done
[ -n "$launcher" ] || { echo "at-spi-bus-launcher not installed"; exit 1; }

dbus-run-session -- bash -c '
  "$0" --launch-immediately >/dev/null 2>&1 &
  sleep 1
  "$1" >"$3/app.log" 2>&1 &
  pid=$!
  rc=0
  /usr/bin/python3 "$2/atspi_check.py" Calvora64 || rc=$?
  kill $pid 2>/dev/null || true
  exit $rc
' "$launcher" "$app" "$here" "$out" 2> >(grep -v -e "fd limit" -e "Activating service" -e "Successfully activated" -e "SpiRegistry daemon" >&2)
