#!/usr/bin/env bash
# Makes the Debian package from a configured and built tree and checks what it
# holds, what it asks for, that the desktop sees its files as meant, that its
# copyright file carries the project's licence, and what lintian says of it.
#   check-package.sh BUILD/CPackConfig.cmake EXPECTED-FILE-LIST LICENSE
# Everything happens in a temporary folder of its own, removed afterwards.
set -euo pipefail
config=$1
expected_files=$2
license=$3
here=$(cd "$(dirname "$0")" && pwd)

# The C++ runtime and the Qt libraries, as dpkg-shlibdeps reads them off the
# program on Debian 12, and the font package the window's font comes from.
expected_depends="fonts-wine libc6 libgcc-s1 libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6"

work=$(mktemp -d "${TMPDIR:-/tmp}/videoteka-package.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! cpack --config "$config" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack made no package" >&2
  exit 1
fi
debs=("$work"/out/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: cpack made ${#debs[@]} packages: ${debs[*]}" >&2
  exit 1
fi
deb=${debs[0]}
field() { dpkg-deb --field "$deb" "$1"; }

# -- the control fields ------------------------------------------------------
[ "$(field Package)" = videoteka ] || fail "Package is '$(field Package)'"
arch=$(dpkg --print-architecture)
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)', not $arch"
[ "$(basename "$deb")" = "videoteka_$(field Version)_$arch.deb" ] || fail "file name $(basename "$deb")"
for name in Version Maintainer Section Description; do
  [ -n "$(field "$name")" ] || fail "no $name field"
done
# The maintainer is the licence's copyright holder, the publisher the
# Windows installer names too.
holder=$(sed -n 's/^Copyright (c) [0-9]* //p' "$license" | head -n 1)
[ "$(field Maintainer)" = "$holder" ] || fail "Maintainer is '$(field Maintainer)', not the licence's '$holder'"
depends=$(field Depends | tr ',' '\n' | sed -E 's/^ *//; s/[ (].*//' | sort | xargs)
[ "$depends" = "$expected_depends" ] ||
  fail "Depends names '$depends', expected '$expected_depends' (all of: $(field Depends))"
# Removing the package must leave nothing: no script of its own may make
# files that dpkg does not know of.
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sort | xargs)
[ "$control" = "./control ./md5sums" ] || fail "control archive holds: $control"

# -- the files ----------------------------------------------------------------
dpkg-deb --contents "$deb" >"$work/contents"
# mode owner path, without sizes and times
awk '$1 !~ /^d/ {print $1, $2, $6}' "$work/contents" | sort >"$work/files"
if ! diff -u <(sort "$expected_files") "$work/files" >"$work/files.diff"; then
  fail "the package's files differ from $(basename "$expected_files") (- expected, + in the package):"
  cat "$work/files.diff" >&2
fi
# Directories: owned by root, readable by all, none empty (an empty one is
# left behind whenever another package shares it), none outside /usr.
awk '$1 ~ /^d/ {print $1, $2, $6}' "$work/contents" | while read -r mode owner dir; do
  [ "$mode $owner" = "drwxr-xr-x root/root" ] || echo "FAIL: $dir is $mode $owner" >&2
  case "$dir" in ./usr/*) ;; *) echo "FAIL: directory $dir outside /usr" >&2 ;; esac
  grep -q -F " $dir" "$work/files" || echo "FAIL: directory $dir holds no file" >&2
done 2>"$work/dirs"
if [ -s "$work/dirs" ]; then
  cat "$work/dirs" >&2
  failures=$((failures + 1))
fi

# -- as the desktop sees the installed files ------------------------------------
root="$work/root"
dpkg-deb --extract "$deb" "$root"
entry="$root/usr/share/applications/org.videoteka.Videoteka.desktop"
validated=$(desktop-file-validate "$entry" 2>&1) || true
[ -z "$validated" ] || fail "desktop-file-validate: $validated"
appstreamcli validate-tree --no-net --strict "$root" >"$work/appstream" 2>&1 || {
  fail "appstreamcli validate-tree:"
  cat "$work/appstream" >&2
}
# The entry starts the installed program by its name on the PATH, and names
# the installed icon.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ -x "$root/usr/bin/${exec_line%% *}" ] || fail "Exec=$exec_line names no installed program"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$root/usr/share/icons/hicolor/48x48/apps/$icon.png" ] &&
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon=$icon is not installed"

# -- the licence ----------------------------------------------------------------
# The copyright file's stand-alone licence paragraph is LICENSE without its
# title and copyright line, one space in, an empty line written as " .".
copyright="$root/usr/share/doc/videoteka/copyright"
awk 'BEGIN { RS = "" } /^License: MIT\n/ { print }' "$copyright" | tail -n +2 |
  sed 's/^ //; s/^\.$//' >"$work/licence-text"
if ! diff -u <(sed '1,/^Copyright/d' "$license" | sed '1{/^$/d}') "$work/licence-text" >"$work/licence.diff"; then
  fail "the copyright file's MIT text differs from $(basename "$license"):"
  cat "$work/licence.diff" >&2
fi

# -- as a Debian reviewer sees it -------------------------------------------------
"$here/check-lintian.sh" "$deb" || fail "lintian"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed for $(basename "$deb")" >&2
  exit 1
fi
echo "$(basename "$deb"): $(wc -l <"$work/files") files; Depends: $(field Depends)"
