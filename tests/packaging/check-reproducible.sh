#!/usr/bin/env bash
# Builds the release package twice from one commit and checks that the two
# .deb files are the same bytes. The second build differs from the first in
# everything that should not matter: another checkout of the sources (a
# copy, at another path, with other file times), another build folder,
# another time of day, time zone, locale and umask. Then lintian looks at
# the package, which is the one ./build.sh package makes.
#   check-reproducible.sh SOURCE-DIR
# Everything happens in a temporary folder of its own, removed afterwards.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/videoteka-reproducible.XXXXXX")
trap 'rm -rf -- "$work"' EXIT

# As ./build.sh sets it: the time of the last commit, which the package's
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

# Builds the release preset of SOURCE in BUILD and makes its package in
# BUILD/package.
build_package() {
  local source=$1 build=$2
  mkdir -p "$(dirname "$build")"
  # CPack writes the umask into the .deb's member headers, which dpkg never
  # reads; ./build.sh makes the package under umask 022, and so does this.
  (cd "$source" && cmake --preset release -B "$build" >"$build.log" 2>&1 &&
    cmake --build "$build" -j 2 >>"$build.log" 2>&1 &&
    umask 022 && cpack --config "$build/CPackConfig.cmake" -B "$build/package" >>"$build.log" 2>&1) || {
    tail -n 40 "$build.log" >&2
    echo "FAIL: building the package in $build" >&2
    exit 1
  }
}

started=$SECONDS
build_package "$source_dir" "$work/first"
(
  umask 0002
  export TZ=Asia/Vladivostok LC_ALL=C.UTF-8
  build_package "$copy" "$work/second build/deeper"
)
echo "two release builds and packages: $((SECONDS - started)) s"

first=("$work"/first/package/*.deb)
second=("$work"/second\ build/deeper/package/*.deb)
if ! cmp -s "${first[0]}" "${second[0]}"; then
  echo "FAIL: the two packages differ: $(cmp "${first[0]}" "${second[0]}" 2>&1)" >&2
  # Where: the files, their modes and times, and the control archive.
  for deb in "${first[0]}" "${second[0]}"; do
    dir="$deb.contents"
    mkdir -p "$dir/data" "$dir/control"
    dpkg-deb --extract "$deb" "$dir/data"
    dpkg-deb --control "$deb" "$dir/control"
    dpkg-deb --contents "$deb" >"$dir/listing"
  done
  diff "${first[0]}.contents/listing" "${second[0]}.contents/listing" >&2 || true
  diff -r "${first[0]}.contents/data" "${second[0]}.contents/data" >&2 || true
  diff -r "${first[0]}.contents/control" "${second[0]}.contents/control" >&2 || true
  exit 1
fi
echo "$(basename "${first[0]}"): the same $(stat -c %s "${first[0]}") bytes from both builds"

"$here/check-lintian.sh" "${first[0]}"
