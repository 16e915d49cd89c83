#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the desktop program need, when missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev libpq-dev qt6-base-dev libhidapi-dev libudev-dev libxlsxwriter-dev
  # The scorecard's monthly chart.
  qt6-charts-dev
  # Qt's own dialogs (file, print preview, message box buttons) in the window's language.
  qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
)
if [[ "${1:-}" == "--tests" ]]; then
  # clang brings libFuzzer for the fuzz targets the test build runs; the install test validates the
  # desktop entry and the metainfo.
  packages+=(clang libclang-rt-14-dev desktop-file-utils appstream)
  # The report tests read workbooks with unzip and render PDF pages with pdftoppm.
  packages+=(unzip poppler-utils)
  # The fleet database tests start a throwaway PostgreSQL server (initdb, pg_ctl) and run as an
  # unprivileged user through setpriv (util-linux).
  packages+=(postgresql util-linux)
  # scripts/lint.sh
  packages+=(clang-format clang-tidy)
  # The demo's window test reads the window through the accessibility tree in a private D-Bus session.
  packages+=(dbus python3-pyatspi at-spi2-core)
fi
if [[ "${1:-}" == "--package" ]]; then
  # CPack computes the package's dependencies with dpkg-shlibdeps, which needs file(1).
  packages+=(dpkg-dev file)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
