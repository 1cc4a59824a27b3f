#!/usr/bin/env bash
# Installs Calvora into the desktop for the current user, as an installer would
# (freedesktop conventions, user scope): a .desktop entry in the application menu and
# the icon in the hicolor theme.
#   install-desktop.sh CALVORA64
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
data="${XDG_DATA_HOME:-$HOME/.local/share}"
apps="$data/applications"
icons="$data/icons/hicolor/scalable/apps"
mkdir -p "$apps" "$icons"
install -m 644 "$here/dist/linux/calvora.svg" "$icons/calvora.svg"
# The Exec line quotes the path, which may hold blanks. Inside the quotes '"', '`', '$'
# and '\' take a backslash; the file format then doubles every backslash, and '%'
# is written '%%'.
arg=${exe//\\/\\\\}
arg=${arg//\"/\\\"}
arg=${arg//\`/\\\`}
arg=${arg//\$/\\\$}
arg=${arg//\\/\\\\}
arg=${arg//%/%%}
shopt -u patsub_replacement 2>/dev/null || true
entry=$(<"$here/dist/linux/calvora.desktop.in")
entry=${entry//@EXEC@/\"$arg\"}
printf '%s\n' "$entry" > "$apps/calvora.desktop.tmp"
mv "$apps/calvora.desktop.tmp" "$apps/calvora.desktop"
chmod 644 "$apps/calvora.desktop"
command -v update-desktop-database >/dev/null && update-desktop-database -q "$apps" 2>/dev/null || true
command -v gtk-update-icon-cache >/dev/null && gtk-update-icon-cache -q -t "$data/icons/hicolor" 2>/dev/null || true
exit 0
