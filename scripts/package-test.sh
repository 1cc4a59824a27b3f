#!/usr/bin/env bash
# Builds the Debian package from ./build, installs it with apt-get, checks what it put
# on the machine, starts the installed Calvora64 under Xvfb as a new user would (no data
# folder yet), and removes the package again. Needs root (or sudo); CI runs it after
# the test suite.
#   package-test.sh [BUILD_FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
fail() { echo "package test: $*" >&2; exit 1; }

# Run from an installed copy, not the build folder: that is the point of the test.
if dpkg-query -W -f='${db:Status-Status}' calvora 2>/dev/null | grep -q installed; then
  fail "a calvora package is installed already; remove it first (apt-get remove calvora)"
fi

(cd "$build" && rm -f calvora_*.deb && cpack -G DEB >/dev/null) || fail "cpack did not build the package"
deb=$(ls "$build"/calvora_*_amd64.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no calvora_VERSION_amd64.deb in $build"
echo "package: $(basename "$deb")"

out=$(mktemp -d /tmp/calvora-package.XXXXXX)
app=""; xvfb=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=300 remove -y -qq calvora >/dev/null 2>&1 || true
  rm -rf "$out"
}
trap cleanup EXIT

DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=300 install -y -qq "$deb" >"$out/apt.log" 2>&1 \
  || { cat "$out/apt.log"; fail "apt-get could not install the package"; }

for f in /usr/bin/Calvora64 /usr/bin/calvora-admin /usr/bin/calvora-basic /usr/bin/calvora-report /usr/bin/Shrinkwell \
         /usr/share/calvora/GageReport.fr3 /usr/share/calvora/German.lang /usr/share/calvora/French.lang \
         /usr/share/applications/calvora.desktop /usr/share/icons/hicolor/scalable/apps/calvora.svg \
         /usr/share/man/man1/calvora-admin.1 /usr/share/bash-completion/completions/calvora-admin \
         /usr/share/doc/calvora/manual/index.html; do
  [ -e "$f" ] || fail "the package did not install $f"
done
version=$(/usr/bin/calvora-admin --version)
case "$version" in "calvora-admin 3."*) ;; *) fail "calvora-admin --version said: $version" ;; esac
echo "installed: $version"
desktop-file-validate /usr/share/applications/calvora.desktop || fail "the desktop entry does not validate"

# A new user: no data folder anywhere.
export HOME="$out/home" XDG_DATA_HOME="" XDG_CONFIG_HOME="" XDG_RUNTIME_DIR="$out/run"
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
udf="$HOME/.local/share/Norvane/Calvora"
. "$here/tests/app/real-window-env.sh"
start_xvfb 141 190 "$out/xvfb.log"
export QT_QPA_PLATFORM=xcb
(cd "$HOME" && exec /usr/bin/Calvora64) >"$out/app.log" 2>&1 &
app=$!
shown=""
for _ in $(seq 1 100); do
  if xdotool search --onlyvisible --pid "$app" >/dev/null 2>&1; then shown=1; break; fi
  kill -0 "$app" 2>/dev/null || break
  sleep 0.2
done
[ -n "$shown" ] || { cat "$out/app.log"; fail "the installed Calvora64 showed no window"; }
for f in GageReport.fr3 German.lang French.lang Calvora.ini Gages.mdb; do
  [ -e "$udf/$f" ] || { ls -la "$udf" 2>&1; fail "the first start did not put $f into $udf"; }
done
grep -q '^GageReport=GageReport.fr3' "$udf/Calvora.ini" || fail "the first start's settings do not name the templates"
kill "$app"; wait "$app" 2>/dev/null || true; app=""

DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=300 remove -y -qq calvora >/dev/null 2>&1 || fail "apt-get could not remove the package"
[ ! -e /usr/bin/Calvora64 ] || fail "removing the package left /usr/bin/Calvora64"
echo "package test: installed, started on a new data folder, removed"
