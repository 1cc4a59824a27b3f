#!/usr/bin/env bash
# The console tools' manual pages render with man, and name every option their --help
# names; the bash completion offers every option of every --help (per subcommand).
#   manuals-and-completion.sh BIN_DIR MAN_DIR COMPLETION_FILE
set -uo pipefail
bin=$1 mandir=$2 completion=$3
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

options_of() { grep -oE -- '--[a-z][a-z-]*' | sort -u; }

for tool in Shrinkwell calvora-admin calvora-basic calvora-basic-db calvora-report; do
  page="$mandir/$tool.1"
  [ -f "$page" ] || { fail "$page is missing"; continue; }
  rendered=$(MANWIDTH=200 man -l "$page" 2>/dev/null | col -b) || fail "man -l $page"
  [ -n "$rendered" ] || fail "$page renders empty"
  grep -q "^NAME" <<<"$rendered" || fail "$page has no NAME section"
  for option in $("$bin/$tool" --help | options_of); do
    grep -q -- "$option" <<<"$rendered" || fail "$tool's manual does not name $option"
  done
done

shopt -s extglob
# shellcheck source=/dev/null
source "$completion"
# The words completion offers for a command line whose last word is being typed.
complete_line() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  local function
  function=$(complete -p "$1" | awk '{print $(NF-1)}')
  "$function"
  printf '%s\n' "${COMPREPLY[@]}"
}

# Each line: the words before the option being typed | the --help that lists the options.
while IFS='|' read -r line help; do
  offered=$(eval "complete_line $line --")
  for option in $(eval "$help" | options_of); do
    [ "$option" = "--data-folder" ] && [[ $line == calvora-admin\ @(user|group)* ]] && continue
    grep -qx -- "$option" <<<"$offered" || fail "completion of '$line --' does not offer $option"
  done
done <<EOT
Shrinkwell|"$bin/Shrinkwell" --help
calvora-basic|"$bin/calvora-basic" --help
calvora-basic-db|"$bin/calvora-basic-db" --help
calvora-report label|"$bin/calvora-report" label --help
calvora-report render|"$bin/calvora-report" render --help
calvora-report trace|"$bin/calvora-report" trace --help
calvora-admin demo x.db|"$bin/calvora-admin" demo --help
calvora-admin field add x.db|"$bin/calvora-admin" field --help
calvora-admin user add bob|"$bin/calvora-admin" user --help
calvora-admin group add team|"$bin/calvora-admin" group --help
calvora-admin export x.db|"$bin/calvora-admin" export --help
calvora-admin import x.db|"$bin/calvora-admin" import --help
calvora-admin import-access a.mdb b.mdb|"$bin/calvora-admin" import-access --help
calvora-admin calibration add x.db|"$bin/calvora-admin" calibration --help
calvora-admin testpoint set x.db|"$bin/calvora-admin" testpoint --help
calvora-admin passwords x.db|"$bin/calvora-admin" passwords --help
calvora-admin standard mark x.db|"$bin/calvora-admin" standard --help
EOT

# Subcommands are offered by name.
[ "$(complete_line calvora-admin us)" = user ] || fail "calvora-admin us does not complete to user"
[ "$(complete_line calvora-report re)" = render ] || fail "calvora-report re does not complete to render"
[ "$(complete_line calvora-admin field add x.db --table g)" = gagemaster ] || fail "--table does not offer gagemaster"

[ "$failures" -eq 0 ] && echo "manual pages and completion: ok"
exit $((failures > 0))
