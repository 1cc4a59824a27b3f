#!/usr/bin/env bash
# Installs what is missing, builds, creates the user data folder the way an installer
# would, and starts Calvora64 on the embedded database.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
data="${XDG_DATA_HOME:-$HOME/.local/share}/Norvane/Calvora"
mkdir -p "$data"
# The starter report templates and the language files, as an installer puts them beside
# the data; a new installation's settings name the templates.
for t in "$here"/resources/reports/*.fr3 "$here"/resources/languages/*.lang; do
  [ -e "$data/$(basename "$t")" ] || cp "$t" "$data/"
done
if [ ! -e "$data/Calvora.ini" ]; then
  printf '[Calvora]\nOverDueReport=OverDueReport.fr3\nGageReport=GageReport.fr3\nCheckOutReport=CheckOutReport.fr3\nCalibrationReport=CalibrationReport.fr3\nCalibrationHistoryReport=CalibrationHistoryReport.fr3\n' >"$data/Calvora.ini"
fi
"$here/scripts/install-desktop.sh" "$here/build/bin/Calvora64"
exec "$here/build/bin/Calvora64"
