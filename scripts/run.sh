#!/usr/bin/env bash
# Installs what is missing, builds, creates the user data folder the way an installer
# would, and starts Calvora64 on the embedded database.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
data="${XDG_DATA_HOME:-$HOME/.local/share}/Norvane/Calvora"
mkdir -p "$data"
"$here/scripts/install-desktop.sh" "$here/build/bin/Calvora64"
exec "$here/build/bin/Calvora64"
