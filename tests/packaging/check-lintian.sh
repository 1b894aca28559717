#!/usr/bin/env bash
# lintian on a .deb as a Debian reviewer runs it, with every tag shown, down
# to the pedantic and the informational ones. Passes when it reports nothing
# but the tags allowed below.
#   check-lintian.sh PACKAGE.deb
set -euo pipefail

# The project has no address of its own and makes none up, so the package's
# Maintainer field and its changelog's trailer carry none: two tags for that
# one fact. Every other tag fails.
allowed=(malformed-contact bogus-mail-host-in-debian-changelog)

# lintian leaves folders of its own behind in the temporary folder, so it
# gets one of ours that goes when the check is done.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/videoteka-lintian.XXXXXX")
trap 'rm -rf -- "$scratch"' EXIT

# lintian complains of being run as root, on its own error stream; only a
# failure to run at all makes it exit with anything but 0 here.
if ! report=$(TMPDIR=$scratch lintian --pedantic --display-info --fail-on none "$1" 2>&1); then
  echo "FAIL: lintian did not run:" >&2
  echo "$report" >&2
  exit 1
fi
unexpected=0
while read -r line; do
  [[ $line =~ ^[A-Z]:\ [^\ ]+:\ ([^\ ]+) ]] || continue
  tag=${BASH_REMATCH[1]}
  if [[ " ${allowed[*]} " == *" $tag "* ]]; then
    echo "allowed: $line"
  else
    echo "FAIL: $line" >&2
    unexpected=$((unexpected + 1))
  fi
done <<<"$report"
if [ "$unexpected" -ne 0 ]; then
  echo "lintian reports $unexpected tag(s) beyond ${allowed[*]}" >&2
  exit 1
fi
