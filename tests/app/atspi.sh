#!/usr/bin/env bash
# Starts Calvora64 in a real X session with the accessibility bus (AT-SPI) on and walks
# its accessibility tree the way a screen reader does (atspi_check.py).
#   atspi.sh CALVORA64 CALVORA_ADMIN OUTPUT_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=$1
admin=$2
out=$3

rm -rf "$out"
mkdir -p "$out/data/Norvane/Calvora" "$out/cfg" "$out/run"
chmod 700 "$out/run"
export HOME="$out" XDG_DATA_HOME="$out/data" XDG_CONFIG_HOME="$out/cfg" XDG_RUNTIME_DIR="$out/run"
udf="$XDG_DATA_HOME/Norvane/Calvora"
"$admin" demo "$udf/Gages.mdb" --gages 200 --seed 3 >/dev/null
printf '[Calvora]\nAutoLogin=1\n' > "$udf/Calvora.ini"
echo "" | "$admin" --data-folder "$udf" user add "$(id -un)" --permission Settings --permission Administration >/dev/null 2>&1

display=""
for d in $(seq 141 190); do
  if [ ! -e "/tmp/.X$d-lock" ] && [ ! -e "/tmp/.X11-unix/X$d" ]; then display=":$d"; break; fi
done
[ -n "$display" ] || { echo "no free X display"; exit 1; }
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY="$display" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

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
