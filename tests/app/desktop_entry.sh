#!/usr/bin/env bash
# The run command's desktop installation: the entry and the icon land where the
# desktop's application menu looks (user scope), the entry is valid, and its Exec line
# names the program even when the path holds blanks and quotes.
#   desktop_entry.sh SOURCE_DIR CALVORA64 OUTPUT_FOLDER
set -euo pipefail
src=$1
app=$2
out=$3
rm -rf "$out"
odd="$out/my \"odd\" folder"
mkdir -p "$odd"
cp "$app" "$odd/Calvora64"
XDG_DATA_HOME="$out/share" "$src/scripts/install-desktop.sh" "$odd/Calvora64"
entry="$out/share/applications/calvora.desktop"
icon="$out/share/icons/hicolor/scalable/apps/calvora.svg"
[ -f "$entry" ] || { echo "no desktop entry"; exit 1; }
[ -f "$icon" ] || { echo "no icon"; exit 1; }
grep -qx 'Icon=calvora' "$entry" || { echo "the entry does not name the icon"; exit 1; }
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry"
fi
# Undo the entry's escaping the way a launcher does and compare with the real path.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
unquoted=$(printf '%s' "$exec_line" | sed -e 's/%%/%/g' -e 's/\\\\/\\/g' -e 's/^"//' -e 's/"$//' -e 's/\\\(["`$\\]\)/\1/g')
[ "$unquoted" = "$odd/Calvora64" ] || { echo "Exec names '$unquoted', not '$odd/Calvora64'"; exit 1; }
# Installing again replaces the entry instead of adding a second one.
XDG_DATA_HOME="$out/share" "$src/scripts/install-desktop.sh" "$odd/Calvora64"
[ "$(ls "$out/share/applications" | grep -c calvora)" -eq 1 ] || { echo "duplicate entries"; exit 1; }
echo "desktop entry ok"
