#!/usr/bin/env bash
# Refreshes the Linguist files in translations/ from the program's sources: new texts
# appear unfinished, texts gone from the sources are dropped. Translate the unfinished
# ones (Qt Linguist, or by hand) and commit; the build turns the files into .qm files
# with lrelease, and test_presentation lists any text still untranslated.
#   scripts/update-translations.sh [LOCALE...]   (default: every calvora_*.ts)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
lupdate=$(command -v lupdate-qt6 || true)
[ -n "$lupdate" ] || lupdate=/usr/lib/qt6/bin/lupdate
cd "$here"
files=()
if [ $# -gt 0 ]; then
  for locale in "$@"; do files+=("translations/calvora_$locale.ts"); done
else
  files=(translations/calvora_*.ts)
fi
for ts in "${files[@]}"; do
  locale=$(basename "$ts" .ts); locale=${locale#calvora_}
  "$lupdate" -silent -no-obsolete -locations none -source-language en -target-language "$locale" src -ts "$ts"
done
