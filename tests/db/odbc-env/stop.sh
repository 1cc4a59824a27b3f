#!/usr/bin/env bash
# Stops the MariaDB and PostgreSQL servers that start.sh started in DIR and
# makes sure none of their processes is left. Safe to run when nothing runs.
#   tests/db/odbc-env/stop.sh DIR
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=common.sh
. "$here/common.sh"

DIR=$(absolute_dir "${1:-}")
status=0

# --- MariaDB -----------------------------------------------------------------
mariadb_pidfile="$DIR/mariadb/mariadbd.pid"
if [ -f "$mariadb_pidfile" ]; then
  pid=$(cat "$mariadb_pidfile" 2>/dev/null || true)
  # Only a mariadbd whose command line names this folder is ours.
  if alive "$pid" && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "$DIR/mariadb"; then
    terminate "$pid" 30 || { echo "odbc-env: mariadbd $pid does not stop" >&2; status=1; }
  fi
  rm -f "$mariadb_pidfile"
fi

# --- PostgreSQL --------------------------------------------------------------
# (DIR/postgres may link to a folder under /tmp, see start.sh.)
pgdata="$(readlink -f "$DIR/postgres" 2>/dev/null || echo "$DIR/postgres")/data"
if [ -f "$pgdata/postmaster.pid" ]; then
  pid=$(head -n 1 "$pgdata/postmaster.pid" 2>/dev/null || true)
  if alive "$pid"; then
    children=$(pgrep -P "$pid" 2>/dev/null || true)
    as_pg_user "$PG_BIN/pg_ctl" -D "$pgdata" -m fast -w -t 30 stop >/dev/null 2>&1 ||
      terminate "$pid" 10 ||
      { echo "odbc-env: postgres $pid does not stop" >&2; status=1; }
    # Back ends end when the postmaster is gone; make sure of it.
    for child in $children; do
      [ "$(cat "/proc/$child/comm" 2>/dev/null)" = postgres ] || continue
      terminate "$child" 5 || status=1
    done
  fi
  rm -f "$pgdata/postmaster.pid"
fi

exit $status
