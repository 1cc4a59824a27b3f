#!/usr/bin/env bash
# Connects through each file DSN that start.sh wrote into DIR with unixODBC's
# isql (connection-string mode, as the program connects) and prints which
# ones work. Exit status 0 only when all of them work.
#   tests/db/odbc-env/check.sh DIR
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=common.sh
. "$here/common.sh"

DIR=$(absolute_dir "${1:-}")
export ODBCSYSINI="$DIR"
export ODBCINI="$DIR/odbc.ini"

failed=0
for name in mariadb postgres sqlite sqlite_as_mysql sqlite_as_foo mariadb_as_other; do
  dsn="$DIR/$name.dsn"
  if [ ! -f "$dsn" ]; then
    echo "$name: FAILED (no $dsn; run start.sh first)"
    failed=1
    continue
  fi
  connection=$(dsn_connection_string "$dsn")
  # -b: batch mode; -k: the argument is a connection string (SQLDriverConnect).
  output=$(printf 'SELECT 40+2\n' | isql -b -k "$connection" 2>&1)
  if [ $? -eq 0 ] && printf '%s\n' "$output" | grep -qw 42; then
    echo "$name: OK ($(dsn_value "$dsn" DRIVER))"
  else
    echo "$name: FAILED"
    printf '%s\n' "$output" | sed 's/^/    /'
    failed=1
  fi
done
exit $failed
