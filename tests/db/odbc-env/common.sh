# Shared helpers of start.sh, stop.sh and check.sh (sourced, not run).

PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}
# System user that runs PostgreSQL when the scripts run as root
# (PostgreSQL refuses to run as root).
PG_OS_USER=${PG_OS_USER:-calvora-test}

die() {
  echo "odbc-env: $*" >&2
  exit 1
}

note() {
  echo "odbc-env: $*"
}

# Absolute form of a folder argument (the folder need not exist yet).
absolute_dir() {
  local d=$1
  [ -n "$d" ] || die "usage: $0 DIR"
  case $d in
    /*) ;;
    *) d="$PWD/$d" ;;
  esac
  printf '%s\n' "${d%/}"
}

is_root() { [ "$(id -u)" -eq 0 ]; }

# Runs a command as the PostgreSQL user (as root) or as ourselves.
as_pg_user() {
  if is_root; then
    runuser -u "$PG_OS_USER" -- "$@"
  else
    "$@"
  fi
}

# True when process $1 is alive (and not a zombie).
alive() {
  local pid=$1
  [ -n "$pid" ] && [ -d "/proc/$pid" ] || return 1
  local state
  state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null || echo X)
  [ "$state" != "Z" ] && [ "$state" != "X" ]
}

# Sends SIGTERM to process $1, waits up to $2 seconds, then SIGKILL.
terminate() {
  local pid=$1 wait_s=${2:-30} i
  alive "$pid" || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for ((i = 0; i < wait_s * 10; i++)); do
    alive "$pid" || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  for ((i = 0; i < 50; i++)); do
    alive "$pid" || return 0
    sleep 0.1
  done
  return 1
}

# Reads key $2 of section [ODBC] from file DSN $1 (case-insensitive key).
dsn_value() {
  awk -v want="$(printf '%s' "$2" | tr '[:upper:]' '[:lower:]')" '
    /^[ \t]*\[/ { insec = (tolower($0) ~ /^[ \t]*\[odbc\][ \t]*$/); next }
    insec && index($0, "=") {
      k = substr($0, 1, index($0, "=") - 1); v = substr($0, index($0, "=") + 1)
      gsub(/^[ \t]+|[ \t]+$/, "", k); gsub(/^[ \t]+|[ \t\r]+$/, "", v)
      if (tolower(k) == want) { print v; exit }
    }' "$1"
}

# Builds "DRIVER={name};KEY=VALUE;..." from the [ODBC] section of a file DSN,
# as the program does (unixODBC's SQLDriverConnectW has no FILEDSN support).
dsn_connection_string() {
  awk '
    /^[ \t]*\[/ { insec = (tolower($0) ~ /^[ \t]*\[odbc\][ \t]*$/); next }
    insec && index($0, "=") {
      k = substr($0, 1, index($0, "=") - 1); v = substr($0, index($0, "=") + 1)
      gsub(/^[ \t]+|[ \t]+$/, "", k); gsub(/^[ \t]+|[ \t\r]+$/, "", v)
      if (toupper(k) == "DRIVER" || v ~ /[; ]/) v = "{" v "}"
      out = out (out == "" ? "" : ";") k "=" v
    }
    END { print out }' "$1"
}
