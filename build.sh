#!/usr/bin/env bash
# Sets up what Debian 12 lacks, builds, and then starts the program (run) or
# runs every test (test). Run it from anywhere; it works in its own folder.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"

# What the program needs to build and to look right: the window's font is
# Tahoma, which Debian ships, with its Cyrillic, only as part of fonts-wine.
run_packages=(cmake make g++ qt6-base-dev fonts-wine)
test_packages=(
  libgtest-dev libbenchmark-dev
  xvfb xauth dbus at-spi2-core python3-gi gir1.2-atspi-2.0 xdotool imagemagick
  g++-mingw-w64-x86-64-posix wine wine64
)

install_missing() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  ((${#missing[@]})) || return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

jobs=$(nproc 2>/dev/null || echo 2)

case "${1:-}" in
  run)
    install_missing "${run_packages[@]}"
    cmake --preset release
    cmake --build --preset release -j "$jobs"
    exec build/release/app/videoteka
    ;;
  test)
    install_missing "${run_packages[@]}" "${test_packages[@]}"
    cmake --preset ci
    cmake --build --preset ci -j "$jobs"
    ctest --preset ci -j "$jobs"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
