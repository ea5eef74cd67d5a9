#!/usr/bin/env bash
# Shared set-up for ./run and ./test: install missing Debian packages, configure and build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"
ZD_CMAKE_ARGS=()  # further configure options of the build in $BUILD

PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libqt6opengl6-dev libgl-dev libqt6svg6-dev qt6-translations-l10n
  poppler-utils marble-qt-data
  libswe-dev swe-basic-data swetest
  libsqlite3-dev sqlite3
  libgtest-dev libbenchmark-dev
  xvfb xauth
  fonts-dejavu-core fonts-noto-core fonts-symbola
  tzdata python3
  desktop-file-utils appstream shared-mime-info man-db
  dpkg-dev  # the Debian package: cpack -G DEB runs dpkg-shlibdeps
)
# The atlas builder fetches its pinned sources with npm; a machine that already has node and npm
# (from any source) keeps them, otherwise Debian's packages are installed.
command -v node >/dev/null 2>&1 || PACKAGES+=(nodejs)
command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)

zd_install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing missing packages: ${missing[*]}"
  local SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

zd_build() {
  local type="${ZD_BUILD_TYPE:-RelWithDebInfo}"
  if [ ! -f "$BUILD/CMakeCache.txt" ] || [ ${#ZD_CMAKE_ARGS[@]} -gt 0 ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="$type" ${ZD_CMAKE_ARGS[@]+"${ZD_CMAKE_ARGS[@]}"}
  fi
  cmake --build "$BUILD" -j "$(nproc)"
}
