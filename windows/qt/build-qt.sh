#!/usr/bin/env bash
# Builds Qt's qtbase for 64-bit Windows (mingw-w64, posix threads) from
# Debian's own qt6-base source package, the same Qt as the Linux build, with
# Debian's host tools (moc, rcc, uic) and Qt's bundled third-party libraries.
# Only what the program and its tests use: Core, Gui, Widgets, Test, the
# windows and offscreen platform plugins and the Windows styles.
#
# The result goes into a cache outside the clone, one folder per Qt version
# and set of options below, and is reused after. The build happens in a
# folder of its own beside it, which is renamed into place only once Qt is
# installed, so an interrupted build never looks complete; the next run picks
# it up where it stopped.
#
#   windows/qt/build-qt.sh           builds Qt if the cache has none; prints its folder
#   windows/qt/build-qt.sh --prefix  prints the folder only, and fails if Qt is not built
#
# VIDEOTEKA_CACHE names the cache (default ~/.cache/videoteka); JOBS the
# number of compiler processes (default: every processor). The build runs at
# a low priority, since it takes a while.
set -euo pipefail

triplet=x86_64-w64-mingw32
cache=${VIDEOTEKA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/videoteka}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# The Linux build uses Debian's Qt; Windows gets the same version.
debian_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
qt_version=${debian_version%%+*}
qt_version=${qt_version#*:}

options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DQT_BUILD_BENCHMARKS=OFF
  # Debian's own moc, rcc and uic do the host's share of the work.
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  # Modules and plugins the program never loads.
  -DFEATURE_sql=OFF
  -DFEATURE_network=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_vulkan=OFF
  -DFEATURE_direct2d=OFF
  # Qt's DirectWrite font database is built into Gui only with Direct2D,
  # yet the windows plugin links against it whenever DirectWrite 3 is on.
  -DFEATURE_directwrite3=OFF
  -DFEATURE_jpeg=OFF
  -DFEATURE_gif=OFF
  -DFEATURE_ico=OFF
  # The window paints with the raster engine. With OpenGL off, the windows
  # plugin would still compile its path for loading OpenGL at run time.
  -DINPUT_opengl=no
  -DFEATURE_opengl_dynamic=OFF
  # Debian's source leaves out the Wintab headers that tablet input needs.
  -DFEATURE_tabletevent=OFF
  # Nothing of the build machine's own libraries: Qt's bundled ones.
  -DFEATURE_system_zlib=OFF
  -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_png=OFF
  -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_glib=OFF
  -DFEATURE_icu=OFF
  -DFEATURE_zstd=OFF
)

# The compilers Qt is built with: the ones the program's own toolchain
# (cmake/mingw-w64.cmake) takes from the same file.
toolchain=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../../cmake/mingw-w64-compilers.cmake
toolchain=$(readlink -f "$toolchain")

# Qt's messages name their source files; those names start at the source
# folder, not at the build machine's cache. The flags name the build's own
# folder, which is only known once the key is: WORK stands for it.
compile_flags='-ffile-prefix-map=WORK/src=qtbase -ffile-prefix-map=WORK/build=qtbase'
# Everything else that shapes the result: this script's own steps (the
# whole file, so that no step can change without a new key), the compiler,
# the mingw-w64 headers and runtime it builds against, and the CMake and
# Ninja that drive it.
tool_versions=$(
  "${triplet}-g++-posix" -dumpfullversion
  dpkg-query -W -f='${Package} ${Version}\n' mingw-w64-common mingw-w64-x86-64-dev \
    gcc-mingw-w64-x86-64-posix-runtime binutils-mingw-w64-x86-64 2>/dev/null
  cmake --version | head -n 1
  ninja --version
)

key=$({
  printf '%s\n' "$debian_version" "${options[@]}" "$compile_flags" "$tool_versions"
  cat "${BASH_SOURCE[0]}" "$toolchain"
} | sha256sum | cut -c1-12)
name=qt-${qt_version}-windows-${key}
prefix=$cache/$name

if [ "${1:-}" = "--prefix" ]; then
  [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ] || { echo "Qt for Windows is not built yet: $prefix" >&2; exit 1; }
  echo "$prefix"
  exit 0
fi

work=$cache/$name.partial
log=$work/build.log

if [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ] && [ ! -e "$work" ]; then
  echo "$prefix"
  exit 0
fi

# One build per key at a time; a second run waits for the first. Nothing of
# the build is made before the lock is held.
mkdir -p "$cache"
exec 9>"$cache/$name.lock"
flock 9
if [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  # A run that stopped between moving Qt into place and removing its build
  # folder left the folder behind; this is the run that removes it.
  rm -rf "$work"
  echo "$prefix"
  exit 0
fi
mkdir -p "$work"

say() { printf '[%s] %s\n' "$(date -u +%H:%M:%S)" "$*" | tee -a "$log" >&2; }
say "Qt $qt_version for Windows ($debian_version, options $key): building in $work"
started=$(date +%s)

# apt-get source needs deb-src entries. They are derived from the machine's
# own Debian sources (the same addresses, suites and keys) into a file of the
# build's own, with apt's lists kept in the build folder, so nothing of the
# machine's apt setup is changed. A repository that publishes no sources (a
# third party's, say) fails its part of the update; that is no matter, since
# only qt6-base's source is wanted, and apt-get source says if it is missing.
# The machine's hooks after an update (the software centre's and
# PackageKit's refresh) are about the machine's own lists, not these.
fetch_source() {
  local apt=$work/apt
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
  : >"$apt/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$apt/sources.list"
  fi
  local file
  for file in /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >>"$apt/sources.list"
  done
  # deb822 files: every enabled stanza of binary packages, as one of sources.
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk '
      function flush() {
        if (stanza != "" && binary && !disabled) printf "%s\n", stanza
        stanza = ""; binary = 0; disabled = 0
      }
      /^[[:space:]]*$/ { flush(); next }
      /^#/ { next }
      /^Types:/ { if ($0 ~ /[[:space:]]deb([[:space:]]|$)/) binary = 1; stanza = stanza "Types: deb-src\n"; next }
      /^Enabled:[[:space:]]*no/ { disabled = 1 }
      { stanza = stanza $0 "\n" }
      END { flush() }
    ' "$file" >"$apt/sources.list.d/$(basename "$file")"
  done
  printf '#clear APT::Update::Pre-Invoke;\n#clear APT::Update::Post-Invoke;\n#clear APT::Update::Post-Invoke-Success;\n' >"$apt/no-hooks.conf"
  local apt_options=(
    -c "$apt/no-hooks.conf"
    -o "Dir::Etc::SourceList=$apt/sources.list"
    -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists"
    -o "Dir::Cache=$apt/cache"
    -o "APT::Sandbox::User=root"
    -o "Debug::NoLocking=true"
  )
  say "Fetching the source of qt6-base $debian_version"
  apt-get "${apt_options[@]}" update >>"$log" 2>&1 || say "Some sources could not be updated (see $log); going on"
  (cd "$work" && apt-get "${apt_options[@]}" source --download-only "qt6-base=$debian_version") >>"$log" 2>&1
  rm -rf "$work/src"
  dpkg-source --no-check -x "$work"/qt6-base_*.dsc "$work/src" >>"$log" 2>&1
  touch "$work/source.done"
}

[ -f "$work/source.done" ] || fetch_source

# Qt keeps the name of the toolchain it was configured with; a copy in the
# build folder keeps the clone's folder out of it.
cp "$toolchain" "$work/toolchain.cmake"
if [ ! -f "$work/configure.done" ]; then
  say "Configuring"
  rm -rf "$work/build"
  cmake -S "$work/src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="${compile_flags//WORK/$work}" \
    -DCMAKE_CXX_FLAGS="${compile_flags//WORK/$work}" \
    "${options[@]}" >>"$log" 2>&1 || { say "Configuring failed; see $log"; exit 1; }
  touch "$work/configure.done"
fi

say "Building with $jobs jobs"
nice -n 10 cmake --build "$work/build" -j "$jobs" >>"$log" 2>&1 || { say "Building failed; see $log"; exit 1; }

say "Installing"
rm -rf "$work/prefix"
DESTDIR= cmake --install "$work/build" --prefix "$work/prefix" >>"$log" 2>&1 || { say "Installing failed; see $log"; exit 1; }

# What shipping Qt's libraries asks for: its licences, and where its source
# comes from.
mkdir -p "$work/prefix/licenses"
cp "$work/src"/LICENSES/LGPL-3.0-only.txt "$work/src"/LICENSES/GPL-3.0-only.txt "$work/prefix/licenses/" 2>/dev/null ||
  cp "$work/src"/LICENSE.LGPL3 "$work/src"/LICENSE.GPL3 "$work/prefix/licenses/"
cp "$work/src/debian/copyright" "$work/prefix/licenses/debian-copyright.txt"
printf '%s\n' "$debian_version" >"$work/prefix/licenses/debian-version.txt"
printf '%s\n' "${options[@]}" >"$work/prefix/licenses/configure-options.txt"

elapsed=$(($(date +%s) - started))
say "Built in ${elapsed}s (this run); installed into $prefix"
cp "$log" "$work/prefix/build.log"
mv "$work/prefix" "$prefix"
rm -rf "$work"
echo "$prefix"
