#!/usr/bin/env bash
# Sets up what Debian 12 lacks, builds, and then starts the program (run),
# runs every test (test), or makes the Debian package and installs it
# (package). Run it from anywhere; it works in its own folder.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"

# What the program needs to build and to look right: the window's font is
# Tahoma, which Debian ships, with its Cyrillic, only as part of fonts-wine.
run_packages=(cmake make g++ qt6-base-dev fonts-wine)
# CPack finds the libraries the package depends on with dpkg-shlibdeps
# (dpkg-dev), and the programs to look at with file.
package_packages=(dpkg-dev file)
# The end-to-end tests (tests/e2e) run the program on Xvfb and drive it over
# the AT-SPI bus from Debian's python3; xdotool types and focuses the window,
# setxkbmap (x11-xkb-utils) gives the keyboard a Russian layout so that
# Cyrillic is typed on real keys, imagemagick's import and compare take
# screenshots and tell them apart, and xprop (x11-utils) reads the window's
# icon; openbox frames and places the failure boxes where a window manager
# matters. The packaging tests validate the menu entry and the AppStream data and
# make the package. clang with its runtime builds the fuzzers (libFuzzer and
# the sanitizers). lintian checks the package as Debian's reviewers would, and
# man-db renders the manual pages with every warning. The film tool's tests
# under wine make Russian and English UTF-8 locales in the build folder from
# the locales package's sources, so that wine reaches files of any name.
# LibreOffice Calc without its windows (libreoffice-calc-nogui) is the real
# spreadsheet program the film tool's CSVs are opened and saved again in.
test_packages=(
  libgtest-dev libbenchmark-dev clang-14 libclang-rt-14-dev libreoffice-calc-nogui
  xvfb xauth dbus at-spi2-core python3-gi gir1.2-atspi-2.0 xdotool x11-xkb-utils imagemagick x11-utils
  openbox
  desktop-file-utils appstream "${package_packages[@]}" lintian man-db
  g++-mingw-w64-x86-64-posix wine wine64 locales
)

# The Windows program: Qt for Windows is built once from Debian's own
# qt6-base source (dpkg-source unpacks it, xz-utils its tarball) with Debian's
# host tools and ninja; mingw-w64 compiles, wine runs the tests, nsis makes
# the installer, and the window is checked on Xvfb with xdotool, xwininfo
# and ImageMagick, by Debian's python3, which also writes the zip again in a
# fixed order, so that every build gives the same bytes. fonts-wine gives
# wine its Tahoma, and make runs the program's own build (cmake only
# recommends it). lnkinfo (liblnk-utils) reads the installed Start menu
# shortcut as Windows would, and locales has the Russian locale's sources,
# from which the installer test makes the Russian locale of its own that
# wine needs for Cyrillic file names.
windows_packages=(
  cmake make ninja-build g++ qt6-base-dev qt6-base-dev-tools dpkg-dev xz-utils python3 fonts-wine
  g++-mingw-w64-x86-64-posix wine wine64 nsis libgtest-dev googletest
  xvfb xauth xdotool imagemagick x11-utils liblnk-utils locales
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

# apt-get installs a package file with whatever it depends on; --reinstall
# replaces an installed one of the same version with this build.
install_package_file() {
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --reinstall "$1"
}

jobs=$(nproc 2>/dev/null || echo 2)

# Every time a build writes into what it makes (the package's file times)
# is the time of the last commit, so that two builds of one commit give the
# same bytes. Outside a git checkout, or when the caller sets it, it stays.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && epoch=$(git log -1 --format=%ct 2>/dev/null); then
  export SOURCE_DATE_EPOCH=$epoch
fi

# A wine prefix of the build's own for the tests that ctest runs under wine
# (the one each preset names, so that ctest --preset by hand finds the same),
# set up as tests/wine/set-up-prefix.sh sets every prefix up. One server
# serves the whole run; otherwise every test waits for the server of the one
# before to time out. One left running by an interrupted run refuses a second
# and serves just as well.
wine_prefix() {
  export WINEPREFIX="$PWD/build/$1/wineprefix" WINEDEBUG=-all
  # wine's menu builder would copy Start menu entries into the home folder.
  export WINEDLLOVERRIDES=winemenubuilder.exe=d
  mkdir -p "$WINEPREFIX"
  wineserver -p 2>/dev/null || true
  trap 'wineserver -k 2>/dev/null || true' EXIT
  tests/wine/set-up-prefix.sh
}

# The core and the film tool with their tests cross-built for Windows and
# run under wine.
windows_tests() {
  cmake --preset mingw
  cmake --build --preset mingw -j "$jobs"
  wine_prefix mingw
  ctest --preset mingw -j "$jobs"
}

# The whole program for Windows: Qt for Windows (built once into a cache
# outside the clone), the program and its tests under wine, and the
# installer and portable zip in build/package.
windows_program() {
  VIDEOTEKA_WINDOWS_QT=$(windows/qt/build-qt.sh)
  export VIDEOTEKA_WINDOWS_QT
  # The Linux program, when ./build.sh test has built it, writes the same
  # film files as the Windows one for the same commands.
  local linux_program=()
  if [ -x build/ci/app/videoteka ]; then
    linux_program=(-DVIDEOTEKA_LINUX_PROGRAM="$PWD/build/ci/app/videoteka")
  fi
  cmake --preset windows "${linux_program[@]}"
  cmake --build --preset windows -j "$jobs"
  wine_prefix windows
  ctest --preset windows -j "$jobs"
  rm -f build/package/videoteka-*-win64.*
  cpack --preset windows
  ls -l build/package/videoteka-*-win64.*
}

case "${1:-}" in
  run)
    install_missing "${run_packages[@]}"
    cmake --preset release
    cmake --build --preset release -j "$jobs"
    exec build/release/app/videoteka
    ;;
  package)
    install_missing "${run_packages[@]}" "${package_packages[@]}"
    cmake --preset release
    cmake --build --preset release -j "$jobs"
    rm -f build/package/videoteka_*.deb
    # CPack gives the .deb's members the modes the umask leaves; a fixed one
    # keeps the file the same bytes whoever builds it.
    (umask 022 && cpack --preset deb)
    debs=(build/package/videoteka_*.deb)
    install_package_file "$PWD/${debs[0]}"
    echo "Installed: start it with videoteka or from the menu; apt-get remove videoteka removes it"
    ;;
  test)
    install_missing "${run_packages[@]}" "${test_packages[@]}"
    cmake --preset ci
    cmake --build --preset ci -j "$jobs"
    ctest --preset ci -j "$jobs"
    # Every test again with AddressSanitizer, UndefinedBehaviorSanitizer and
    # LeakSanitizer watching, then the fuzzers for a bounded time each.
    cmake --preset sanitize
    cmake --build --preset sanitize -j "$jobs"
    ctest --preset sanitize -j "$jobs"
    cmake --preset fuzz
    cmake --build --preset fuzz -j "$jobs"
    ctest --preset fuzz -j "$jobs"
    windows_tests
    ;;
  windows)
    install_missing "${windows_packages[@]}"
    windows_program
    ;;
  *)
    echo "usage: $0 run|test|package|windows" >&2
    exit 2
    ;;
esac
