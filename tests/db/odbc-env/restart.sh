#!/usr/bin/env bash
# Stops one server that start.sh started in DIR while its clients are connected (kill
# with SIGTERM, the server's fast shutdown: clients lose their connections at once), or
# brings it back on the same port with the data it had, for the tests of a server that
# goes away mid-session. (Not SIGKILL: the servers run with relaxed durability for speed,
# innodb_flush_log_at_trx_commit=0 and synchronous_commit=off, and a crash would lose
# their last commits by that setting, not through the client.)
#   tests/db/odbc-env/restart.sh DIR mariadb|postgres stop|start
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=common.sh
. "$here/common.sh"

DIR=$(absolute_dir "${1:-}")
server=${2:-}
action=${3:-}
READY_TIMEOUT=${READY_TIMEOUT:-60}
# shellcheck disable=SC1091
. "$DIR/env.sh"

wait_ready() {
  local deadline=$((SECONDS + READY_TIMEOUT))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || die "$server did not come back within $READY_TIMEOUT s"
    sleep 0.2
  done
}

case "$server:$action" in
  mariadb:stop)
    pid=$(cat "$DIR/mariadb/mariadbd.pid")
    alive "$pid" || die "mariadbd is not running"
    # Its command line, to start it again the same way.
    tr '\0' '\n' <"/proc/$pid/cmdline" >"$DIR/mariadb/command-line"
    terminate "$pid" 30 || die "mariadbd $pid does not stop"
    ;;
  mariadb:start)
    mapfile -t command <"$DIR/mariadb/command-line"
    setsid "${command[@]}" </dev/null >>"$DIR/mariadb/error.log" 2>&1 &
    echo $! >"$DIR/mariadb/mariadbd.pid"
    wait_ready mariadb --no-defaults -h127.0.0.1 -P"$CALVORA_MARIADB_PORT" -ucalvora -pcalvora --connect-timeout=2 \
      -e "SELECT 1" calvora
    ;;
  postgres:stop)
    pgdata="$(readlink -f "$DIR/postgres")/data"
    as_pg_user "$PG_BIN/pg_ctl" -D "$pgdata" -m fast -w -t 30 stop >/dev/null 2>&1 || die "postgres does not stop"
    ;;
  postgres:start)
    pgdata="$(readlink -f "$DIR/postgres")/data"
    rm -f "$pgdata/postmaster.pid"
    as_pg_user "$PG_BIN/pg_ctl" -D "$pgdata" -l "$pgdata/../server.log" -w -t "$READY_TIMEOUT" start >/dev/null 2>&1 ||
      die "postgres did not start again"
    wait_ready env PGPASSWORD=calvora "$PG_BIN/psql" -h 127.0.0.1 -p "$CALVORA_POSTGRES_PORT" -U calvora -d calvora -Atc "SELECT 1"
    ;;
  *) echo "usage: $0 DIR mariadb|postgres stop|start" >&2; exit 2 ;;
esac
