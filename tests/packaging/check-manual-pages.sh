#!/usr/bin/env bash
# The manual pages as man renders them, with every warning groff and man can
# give (as lintian asks for them too), and with a NAME line that whatis and
# apropos can index. Passes when no page draws a single warning.
#   check-manual-pages.sh PAGE...
set -euo pipefail
failures=0
for page in "$@"; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || {
    echo "FAIL: man could not render $page: $warnings" >&2
    failures=$((failures + 1))
    continue
  }
  if [ -n "$warnings" ]; then
    echo "FAIL: $page:" >&2
    echo "$warnings" >&2
    failures=$((failures + 1))
  fi
  # Indexed under the program it describes: the page's own name.
  name=$(basename "$page" .1.gz)
  whatis=$(lexgrog "$page" 2>&1) || true
  if [[ $whatis != *": \"$name - "* ]]; then
    echo "FAIL: $page has no NAME line to index: $whatis" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "$# page(s) render without warnings"
