#!/usr/bin/env bash
# Starts a throwaway MariaDB and PostgreSQL server on 127.0.0.1 and writes an
# ODBC set-up (driver list and file DSNs) into DIR, for the ODBC
# integration tests. Nothing outside DIR is changed, except that as root a
# system user "calvora-test" is created once to run PostgreSQL.
#   tests/db/odbc-env/start.sh DIR
# See README.md for the files written and the environment the tests need.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=common.sh
. "$here/common.sh"

DIR=$(absolute_dir "${1:-}")
READY_TIMEOUT=${READY_TIMEOUT:-60}
DB_NAME=calvora
DB_USER=calvora
DB_PASSWORD=calvora

# Servers of an earlier run in DIR go first; their data is thrown away.
"$here/stop.sh" "$DIR" || die "cannot stop the servers of an earlier run in $DIR"
mkdir -p "$DIR"
rm -rf "$DIR/mariadb" "$DIR/postgres" "$DIR/odbc.sqlite" "$DIR/odbc-as-mysql.sqlite" "$DIR/odbc-as-foo.sqlite"
# A PostgreSQL folder outside DIR from an earlier run (see below).
if [ -f "$DIR/postgres.location" ]; then
  old=$(cat "$DIR/postgres.location")
  case $old in /tmp/calvora-odbc-pg.*) rm -rf "$old" ;; esac
  rm -f "$DIR/postgres.location"
fi

for tool in mariadb-install-db mariadbd mariadb isql odbcinst; do
  command -v "$tool" >/dev/null || die "$tool not found; run scripts/install-deps.sh"
done
[ -x "$PG_BIN/initdb" ] || die "$PG_BIN/initdb not found; run scripts/install-deps.sh"

# A TCP port on 127.0.0.1 that nothing listens on.
free_port() {
  local port tries
  for ((tries = 0; tries < 200; tries++)); do
    port=$((20000 + RANDOM % 30000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  die "no free TCP port found"
}

# Finds a driver library of a Debian package, by file name.
driver_library() {
  local package=$1 name=$2 path
  path=$(dpkg -L "$package" 2>/dev/null | grep -m1 "/$name\$" || true)
  if [ -z "$path" ]; then
    path=$(ls /usr/lib/*/odbc/"$name" 2>/dev/null | head -n 1 || true)
  fi
  [ -n "$path" ] && [ -f "$path" ] || die "ODBC driver $name ($package) not found; run scripts/install-deps.sh"
  echo "$path"
}

wait_until() {
  local what=$1 logfile=$2
  shift 2
  local deadline=$((SECONDS + READY_TIMEOUT))
  until "$@" >/dev/null 2>&1; do
    if ((SECONDS >= deadline)); then
      echo "odbc-env: $what did not accept connections within $READY_TIMEOUT s; last lines of $logfile:" >&2
      tail -n 20 "$logfile" >&2 || true
      exit 1
    fi
    sleep 0.2
  done
}

# --- MariaDB -----------------------------------------------------------------
start_mariadb() {
  local base="$DIR/mariadb"
  mkdir -p "$base/data" "$base/tmp"
  local user_opt=()
  is_root && user_opt=(--user=root)

  # The socket path must fit in a sockaddr_un (108 bytes).
  local socket="$base/mariadbd.sock"
  if [ ${#socket} -gt 100 ]; then
    socket=$(mktemp -u /tmp/calvora-mariadb.XXXXXX).sock
  fi
  echo "$socket" >"$base/socket-path"

  mariadb-install-db --no-defaults "${user_opt[@]}" --datadir="$base/data" \
    --auth-root-authentication-method=normal --skip-test-db \
    >"$base/install.log" 2>&1 || { tail -n 20 "$base/install.log" >&2; die "mariadb-install-db failed"; }

  cat >"$base/init.sql" <<SQL
CREATE DATABASE IF NOT EXISTS $DB_NAME CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE USER IF NOT EXISTS '$DB_USER'@'%' IDENTIFIED BY '$DB_PASSWORD';
GRANT ALL PRIVILEGES ON *.* TO '$DB_USER'@'%' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL

  local attempt
  for attempt in 1 2 3; do
    MARIADB_PORT=$(free_port)
    setsid mariadbd --no-defaults "${user_opt[@]}" \
      --datadir="$base/data" --tmpdir="$base/tmp" \
      --socket="$socket" --pid-file="$base/mariadbd.pid" \
      --bind-address=127.0.0.1 --port="$MARIADB_PORT" --skip-name-resolve \
      --log-error="$base/error.log" --init-file="$base/init.sql" \
      --innodb-buffer-pool-size=32M --innodb-log-file-size=16M --innodb-flush-log-at-trx-commit=0 \
      --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
      </dev/null >>"$base/error.log" 2>&1 &
    local pid=$!
    echo "$pid" >"$base/mariadbd.pid"
    local deadline=$((SECONDS + READY_TIMEOUT))
    while alive "$pid"; do
      # (mariadb-admin ping succeeds even when the login is refused.)
      if mariadb --no-defaults -h127.0.0.1 -P"$MARIADB_PORT" -u"$DB_USER" -p"$DB_PASSWORD" \
        --connect-timeout=2 -e "SELECT 1" "$DB_NAME" >/dev/null 2>&1; then
        return 0
      fi
      if ((SECONDS >= deadline)); then
        tail -n 20 "$base/error.log" >&2
        terminate "$pid" 10 || true
        die "MariaDB did not accept connections within $READY_TIMEOUT s (log: $base/error.log)"
      fi
      sleep 0.2
    done
    # The server ended: try another port if this one was taken meanwhile.
    grep -q "Address already in use" "$base/error.log" || break
  done
  tail -n 20 "$base/error.log" >&2
  die "MariaDB did not start (log: $base/error.log)"
}

# --- PostgreSQL --------------------------------------------------------------
start_postgres() {
  local base="$DIR/postgres"
  if is_root; then
    id -u "$PG_OS_USER" >/dev/null 2>&1 ||
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$PG_OS_USER" ||
      die "cannot create the system user $PG_OS_USER"
    mkdir -p "$base"
    chown "$PG_OS_USER:" "$base"
    chmod 700 "$base"
    # The folders above DIR may be closed to other users; PostgreSQL then
    # lives in a private folder under /tmp, linked from DIR.
    if ! runuser -u "$PG_OS_USER" -- test -w "$base"; then
      rmdir "$base"
      local outside
      outside=$(mktemp -d /tmp/calvora-odbc-pg.XXXXXX)
      chown "$PG_OS_USER:" "$outside"
      chmod 700 "$outside"
      ln -s "$outside" "$base"
      echo "$outside" >"$DIR/postgres.location"
      base=$outside # the PostgreSQL user cannot pass through DIR's path
    fi
  else
    mkdir -p "$base"
  fi
  local pgdata="$base/data"
  printf 'postgres\n' >"$base/pwfile.tmp"
  is_root && chown "$PG_OS_USER:" "$base/pwfile.tmp"
  as_pg_user "$PG_BIN/initdb" -D "$pgdata" -U postgres --pwfile="$base/pwfile.tmp" \
    --auth-local=trust --auth-host=scram-sha-256 --encoding=UTF8 --locale=C.UTF-8 \
    --no-sync --no-instructions >"$base/initdb.log" 2>&1 ||
    { tail -n 20 "$base/initdb.log" >&2; die "initdb failed"; }
  rm -f "$base/pwfile.tmp"

  local attempt
  for attempt in 1 2 3; do
    POSTGRES_PORT=$(free_port)
    as_pg_user tee "$pgdata/postgresql.auto.conf" >/dev/null <<CONF
listen_addresses = '127.0.0.1'
port = $POSTGRES_PORT
unix_socket_directories = ''
fsync = off
synchronous_commit = off
full_page_writes = off
shared_buffers = 16MB
max_connections = 40
CONF
    # pg_ctl detaches the server from this shell and its output.
    if as_pg_user "$PG_BIN/pg_ctl" -D "$pgdata" -l "$base/server.log" -w -t "$READY_TIMEOUT" \
      start >/dev/null 2>&1; then
      break
    fi
    if ((attempt == 3)) || ! grep -q "could not bind" "$base/server.log"; then
      tail -n 20 "$base/server.log" >&2
      "$here/stop.sh" "$DIR" >/dev/null 2>&1 || true
      die "PostgreSQL did not start within $READY_TIMEOUT s (log: $base/server.log)"
    fi
  done

  wait_until "PostgreSQL" "$base/server.log" \
    env PGPASSWORD=postgres "$PG_BIN/psql" -h 127.0.0.1 -p "$POSTGRES_PORT" -U postgres -d postgres -Atc "SELECT 1"
  PGPASSWORD=postgres "$PG_BIN/psql" -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$POSTGRES_PORT" -U postgres -d postgres <<SQL >/dev/null ||
CREATE ROLE $DB_USER LOGIN SUPERUSER PASSWORD '$DB_PASSWORD';
CREATE DATABASE $DB_NAME OWNER $DB_USER ENCODING 'UTF8';
SQL
    die "cannot create the PostgreSQL user and database"
}

# initdb and mariadb-install-db take a few seconds each: run them side by side.
start_mariadb_logged() { start_mariadb; echo "MARIADB_PORT=$MARIADB_PORT" >"$DIR/.mariadb.port"; }
start_postgres_logged() { start_postgres; echo "POSTGRES_PORT=$POSTGRES_PORT" >"$DIR/.postgres.port"; }
rm -f "$DIR/.mariadb.port" "$DIR/.postgres.port"
start_mariadb_logged &
mariadb_job=$!
start_postgres_logged &
postgres_job=$!
failed=0
wait "$mariadb_job" || failed=1
wait "$postgres_job" || failed=1
if ((failed)); then
  "$here/stop.sh" "$DIR" >/dev/null 2>&1 || true
  die "start failed; servers stopped"
fi
# shellcheck disable=SC1091
. "$DIR/.mariadb.port"
# shellcheck disable=SC1091
. "$DIR/.postgres.port"
rm -f "$DIR/.mariadb.port" "$DIR/.postgres.port"

# --- ODBC set-up ---------------------------------------------------------------
mariadb_driver=$(driver_library odbc-mariadb libmaodbc.so)
postgres_driver=$(driver_library odbc-postgresql psqlodbcw.so)
sqlite_driver=$(driver_library libsqliteodbc libsqlite3odbc.so)

cat >"$DIR/odbcinst.ini" <<INI
[MySQL ODBC 8.0 Driver]
Description=MariaDB Connector/ODBC, registered under a MySQL name
Driver=$mariadb_driver
Threading=0

[PostgreSQL Unicode]
Description=PostgreSQL ODBC driver (Unicode)
Driver=$postgres_driver

[SQLite3]
Description=SQLite3 ODBC driver
Driver=$sqlite_driver
INI
: >"$DIR/odbc.ini"

# Drivers once more under misleading names, as a site may have registered them: the
# program must take the engine from what the driver reports, not from its name.
# odbcinst writes into the odbcinst.ini of ODBCSYSINI, the one above.
register_driver() {
  local name=$1 library=$2 template
  shift 2
  template=$(mktemp "$DIR/driver.XXXXXX")
  { printf '[%s]\n' "$name"; printf '%s\n' "Driver=$library" "$@"; } >"$template"
  ODBCSYSINI="$DIR" odbcinst -i -d -f "$template" >/dev/null || { rm -f "$template"; die "odbcinst cannot register $name"; }
  rm -f "$template"
  ODBCSYSINI="$DIR" odbcinst -q -d -n "$name" | grep -qF "$library" || die "$name is not registered in $DIR/odbcinst.ini"
}
register_driver "MySQL ODBC 5.1 Driver" "$sqlite_driver" "Description=SQLite3 ODBC driver under a MySQL name"
register_driver "Foo Driver" "$sqlite_driver" "Description=SQLite3 ODBC driver under a name of no database"
register_driver "Gage Server Driver" "$mariadb_driver" "Description=MariaDB Connector/ODBC under a name of no database" \
  "Threading=0"

write_dsn() {
  local file=$1
  shift
  { echo "[ODBC]"; printf '%s\n' "$@"; } >"$file"
}
write_dsn "$DIR/mariadb.dsn" "DRIVER=MySQL ODBC 8.0 Driver" "SERVER=127.0.0.1" "PORT=$MARIADB_PORT" \
  "DATABASE=$DB_NAME" "UID=$DB_USER" "PWD=$DB_PASSWORD"
write_dsn "$DIR/postgres.dsn" "DRIVER=PostgreSQL Unicode" "SERVER=127.0.0.1" "PORT=$POSTGRES_PORT" \
  "DATABASE=$DB_NAME" "UID=$DB_USER" "PWD=$DB_PASSWORD"
write_dsn "$DIR/sqlite.dsn" "DRIVER=SQLite3" "DATABASE=$DIR/odbc.sqlite"
write_dsn "$DIR/sqlite_as_mysql.dsn" "DRIVER=MySQL ODBC 5.1 Driver" "DATABASE=$DIR/odbc-as-mysql.sqlite"
write_dsn "$DIR/sqlite_as_foo.dsn" "DRIVER=Foo Driver" "DATABASE=$DIR/odbc-as-foo.sqlite"
write_dsn "$DIR/mariadb_as_other.dsn" "DRIVER=Gage Server Driver" "SERVER=127.0.0.1" "PORT=$MARIADB_PORT" \
  "DATABASE=$DB_NAME" "UID=$DB_USER" "PWD=$DB_PASSWORD"

cat >"$DIR/env.sh" <<ENV
# Source this file to use the ODBC set-up in this folder.
export ODBCSYSINI='$DIR'
export ODBCINI='$DIR/odbc.ini'
export CALVORA_ODBC_ENV='$DIR'
export CALVORA_MARIADB_PORT=$MARIADB_PORT
export CALVORA_POSTGRES_PORT=$POSTGRES_PORT
ENV

note "MariaDB on 127.0.0.1:$MARIADB_PORT, PostgreSQL on 127.0.0.1:$POSTGRES_PORT"
note "file DSNs: $DIR/mariadb.dsn $DIR/postgres.dsn $DIR/sqlite.dsn $DIR/sqlite_as_mysql.dsn $DIR/sqlite_as_foo.dsn $DIR/mariadb_as_other.dsn"
note "export ODBCSYSINI=$DIR ODBCINI=$DIR/odbc.ini (or source $DIR/env.sh)"
