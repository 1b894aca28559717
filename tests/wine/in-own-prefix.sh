#!/bin/sh
# Runs a command (a Windows program under wine) in a wine prefix of its own,
# made in a temporary folder with Tahoma as Windows has it, and removed
# afterwards. A program shown on a display that goes away with the test
# would take the prefix's desktop with it, and every later program of a
# shared prefix would wait for it.
set -eu
here=$(dirname "$(readlink -f "$0")")
folder=$(mktemp -d "${TMPDIR:-/tmp}/wine-prefix-XXXXXX")
export WINEPREFIX="$folder/prefix"
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$folder"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
mkdir -p "$WINEPREFIX"
wineserver -p30
wine wineboot -i >/dev/null 2>&1
"$here/give-prefix-tahoma.sh"
"$@"
