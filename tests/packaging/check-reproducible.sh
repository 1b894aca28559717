#!/usr/bin/env bash
# Builds a package twice from one commit and checks that the two builds give
# the same bytes. The second build differs from the first in everything that
# should not matter: another checkout of the sources (a copy, at another
# path, with other file times), another build folder, another time of day,
# time zone, locale and umask.
#   check-reproducible.sh deb SOURCE-DIR
#     Two release builds from scratch and their .deb files; then lintian
#     looks at the package, which is the one ./build.sh package makes.
#   check-reproducible.sh windows SOURCE-DIR BUILD-DIR QT-DIR
#     The installer and the zip made from BUILD-DIR, the windows build of
#     SOURCE-DIR, and from a build of the copy against the Qt for Windows in
#     QT-DIR, of the program and the film tool alone: the packages hold
#     nothing else.
# Everything happens in a temporary folder of its own, removed afterwards.
set -euo pipefail
kind=$1
source_dir=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
case "$kind" in
  deb) ;;
  windows)
    first_build=$(cd "$3" && pwd)
    windows_qt=$4
    ;;
  *)
    echo "usage: $0 deb SOURCE-DIR | windows SOURCE-DIR BUILD-DIR QT-DIR" >&2
    exit 2
    ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/videoteka-reproducible.XXXXXX")
trap 'rm -rf -- "$work"' EXIT

# As ./build.sh sets it: the time of the last commit, which the packages'
# file times take.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || date -d 2026-12-15 +%s)
fi
export SOURCE_DATE_EPOCH

# The second checkout: the files git knows of, as they are in the work tree,
# or everything but the build folders where there is no git.
copy="$work/other checkout/videoteka"
mkdir -p "$copy"
# Extracted with the time of extraction, as a fresh checkout has.
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
    tar --null --files-from=- --ignore-failed-read -cf - 2>/dev/null) | tar -xmf - -C "$copy"
else
  (cd "$source_dir" && tar --exclude=./build --exclude='./build-*' -cf - .) | tar -xmf - -C "$copy"
fi

# CPack lists the files to package in the order the file system keeps them
# in, which differs from one kind of file system to another: the second
# build's installer and zip are made on a memory file system where there is
# one with room, when the first's are not. The .deb is not: CPack adds its
# folders' sizes into Installed-Size, and a folder's size differs from one
# file system to another.
second_packages=""
if [ "$kind" = windows ]; then
  if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] && [ "$(stat -f -c %T "$work")" != tmpfs ] &&
    [ "$(($(stat -f -c '%a * %S' /dev/shm) / 1048576))" -ge 512 ]; then
    second_packages=$(mktemp -d /dev/shm/videoteka-reproducible.XXXXXX)
    trap 'rm -rf -- "$work" "$second_packages"' EXIT
  else
    echo "note: both builds' packages are made on one kind of file system"
  fi
fi

# The second build's surroundings, each unlike the caller's: a private
# umask, a zone ten and a half hours east of Greenwich (written out, so that
# no time zone database is needed), and the other of the two locales every
# system has.
other_umask=0077
[ "$(umask)" != 0077 ] || other_umask=0002
other_locale=C.UTF-8
[ "$(locale charmap 2>/dev/null)" != UTF-8 ] || other_locale=C
other_surroundings() {
  umask "$other_umask"
  export TZ='<+1030>-10:30' LC_ALL=$other_locale
}

# Runs a command with its output into LOG, and on failure shows the end of
# it and stops.
logged() {
  local log=$1
  shift
  "$@" >>"$log" 2>&1 || {
    tail -n 40 "$log" >&2
    echo "FAIL: $* (see above)" >&2
    exit 1
  }
}

# Both files the same bytes, or the difference shown with LIST, which
# prints what a package holds, one line an entry.
same_bytes() {
  local first=$1 second=$2 list=$3
  if cmp -s "$first" "$second"; then
    echo "$(basename "$first"): the same $(stat -c %s "$first") bytes from both builds"
    return 0
  fi
  echo "FAIL: the two $(basename "$first") differ: $(cmp "$first" "$second" 2>&1)" >&2
  diff <("$list" "$first") <("$list" "$second") >&2 || true
  return 1
}

deb_listing() {
  local dir="$1.contents"
  mkdir -p "$dir/data" "$dir/control"
  dpkg-deb --extract "$1" "$dir/data"
  dpkg-deb --control "$1" "$dir/control"
  dpkg-deb --contents "$1"
  (cd "$dir" && find . -type f -exec md5sum {} + | sort -k 2)
}

# CPack leaves the files it put into the installer, and its script, beside
# it; those tell where two installers differ.
installer_listing() {
  local nsis="$(dirname "$1")/_CPack_Packages/win64/NSIS"
  (cd "$nsis" && find . ! -name "*.exe" ! -name project.nsi -printf '%P %M %T@ %s\n' | sort)
  (cd "$nsis" && find . -type f ! -name "*.exe" ! -name project.nsi -exec md5sum {} + | sort -k 2)
  # Its paths are the build's own and differ; what is around them should not.
  sed -e "s|$(dirname "$1")|PACKAGE|g" "$nsis/project.nsi"
}

zip_listing() {
  python3 - "$1" <<'EOF'
import sys, zipfile
for entry in zipfile.ZipFile(sys.argv[1]).infolist():
    print(entry.filename, entry.date_time, oct(entry.external_attr >> 16),
          entry.create_system, entry.extra.hex(), f"{entry.CRC:08x}", entry.file_size)
EOF
}

started=$SECONDS
case "$kind" in
  deb)
    # Builds the release preset of SOURCE in BUILD and makes its package in
    # BUILD/package.
    build_package() {
      local source=$1 build=$2
      mkdir -p "$(dirname "$build")"
      cd "$source"
      logged "$build.log" cmake --preset release -B "$build"
      logged "$build.log" cmake --build "$build" -j 2
      # CPack writes the umask into the .deb's member headers, which dpkg
      # never reads; ./build.sh makes the package under umask 022, and so
      # does this.
      (umask 022 && logged "$build.log" cpack --config "$build/CPackConfig.cmake" -B "$build/package")
    }
    (build_package "$source_dir" "$work/first")
    second="$work/second build/deeper"
    (other_surroundings && build_package "$copy" "$second")
    echo "two release builds and packages: $((SECONDS - started)) s"

    first=("$work"/first/package/*.deb)
    second=("$second"/package/*.deb)
    same_bytes "${first[0]}" "${second[0]}" deb_listing
    "$here/check-lintian.sh" "${first[0]}"
    ;;
  windows)
    # The first build is the one given; CPack makes its packages into a
    # folder of the test's own, as `cpack --preset windows` would. An
    # environment's DESTDIR would send them elsewhere.
    unset DESTDIR
    logged "$work/first.log" cpack --config "$first_build/CPackConfig.cmake" -B "$work/first"
    # The second: configured by the same preset without the tests and the
    # benchmarks, so that CPack builds only what it packages.
    second="$work/second build/deeper"
    second_packages=${second_packages:-$second/package}
    (
      other_surroundings
      cd "$copy"
      mkdir -p "$(dirname "$second")"
      logged "$second.log" cmake --preset windows -B "$second" -DVIDEOTEKA_WINDOWS_QT="$windows_qt" \
        -DVIDEOTEKA_BUILD_TESTS=OFF -DVIDEOTEKA_BUILD_BENCH=OFF
      logged "$second.log" cmake --build "$second" -j 4
      logged "$second.log" cpack --config "$second/CPackConfig.cmake" -B "$second_packages"
    )
    echo "a second build and both builds' packages: $((SECONDS - started)) s"

    failed=0
    for first in "$work"/first/videoteka-*-win64.exe "$work"/first/videoteka-*-win64.zip; do
      [ -f "$first" ] || { echo "FAIL: CPack made no $first" >&2; exit 1; }
      case "$first" in
        *.exe) list=installer_listing ;;
        *.zip) list=zip_listing ;;
      esac
      same_bytes "$first" "$second_packages/$(basename "$first")" "$list" || failed=1
    done
    exit "$failed"
    ;;
esac
