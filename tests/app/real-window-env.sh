# Shared by the real-window tests (sourced, not run): a fresh data folder with a demo
# database and a user who logs on with the operating-system user name, and an Xvfb
# display of its own.

# prepare_data_folder OUT ADMIN GAGES SEED PERMISSION...
# Sets HOME and the XDG folders below OUT and `udf` to the user data folder.
prepare_data_folder() {
  local out=$1 admin=$2 gages=$3 seed=$4
  shift 4
  rm -rf "$out"
  mkdir -p "$out/data/Norvane/Calvora" "$out/cfg" "$out/run"
  chmod 700 "$out/run"
  export HOME="$out" XDG_DATA_HOME="$out/data" XDG_CONFIG_HOME="$out/cfg" XDG_RUNTIME_DIR="$out/run"
  udf="$XDG_DATA_HOME/Norvane/Calvora"
  "$admin" demo "$udf/Gages.mdb" --gages "$gages" --seed "$seed" >/dev/null 2>&1
  # Log on with the operating-system user name: the user has an empty password.
  printf '[Calvora]\nAutoLogin=1\n' > "$udf/Calvora.ini"
  local args=()
  for p in "$@"; do args+=(--permission "$p"); done
  echo "" | "$admin" --data-folder "$udf" user add "$(id -un)" --full-name "Test" "${args[@]}" >/dev/null 2>&1
}

# start_xvfb FIRST LAST LOGFILE: the first free display number in the range; exports
# DISPLAY and sets `xvfb` to the server's process id.
start_xvfb() {
  local display=""
  for d in $(seq "$1" "$2"); do
    if [ ! -e "/tmp/.X$d-lock" ] && [ ! -e "/tmp/.X11-unix/X$d" ]; then display=":$d"; break; fi
  done
  [ -n "$display" ] || { echo "no free X display"; exit 1; }
  Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >"$3" 2>&1 &
  xvfb=$!
  export DISPLAY="$display"
  for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}
