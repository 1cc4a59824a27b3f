#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Calvora needs.
# Idempotent: prints nothing and touches nothing when all packages are present.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6sql6-sqlite libqt6sql6-odbc
  libsqlite3-dev sqlite3 unixodbc unixodbc-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  python3  # the layer check of the includes
  clang libclang-rt-14-dev lua5.4
  # ODBC drivers and the database servers the integration tests start
  odbc-mariadb odbc-postgresql libsqliteodbc mariadb-server mariadb-client
  postgresql postgresql-client
  # real-window smoke test and screenshots
  xvfb xauth x11-utils xdotool wmctrl openbox imagemagick
  # desktop integration: entry validation and menu database
  desktop-file-utils
  # manual pages from the tools' --help, their check, and the bash completion check
  help2man man-db bash-completion
  # the user manual, Markdown to HTML at build time
  python3-markdown
  # the accessibility check of the real window (AT-SPI)
  at-spi2-core python3-pyatspi dbus dbus-x11
  # fonts so that the program renders text under Xvfb; Arial's metric twin for report templates
  fonts-dejavu-core fonts-liberation2
  # reports and labels: barcodes, Qt print support over CUPS, a PDF queue, PDF checks
  libzint-dev libcups2-dev cups cups-client printer-driver-cups-pdf poppler-utils
  # exports to spreadsheets, the Access import, and the independent readers of the tests
  libxlsxwriter-dev mdbtools-dev mdbtools python3-openpyxl
  # translations: lupdate and lrelease, their CMake functions, Qt's own translated texts
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
  # salted, slow password hashes (Argon2id)
  libsodium-dev
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# Package scripts must not start the servers: the tests start their own instances.
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
