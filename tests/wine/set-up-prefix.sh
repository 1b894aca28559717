#!/bin/sh
# Sets up the wine prefix $WINEPREFIX as every Windows program here is run
# in, by build.sh and by the tests and benchmarks alike. The caller starts
# the wine server first (wineserver -p), and ends it.
#
# - wineboot makes the prefix and starts wine's background services, which
#   live as long as the server and would otherwise start with the first
#   program and hold its output open.
# - The user's folders (Documents, Desktop and the rest) are folders of the
#   prefix's own, as on Windows: wine links them to the home folder of
#   whoever set the prefix up, and a test that writes there would write
#   into the machine's home.
# - Tahoma, the window's font, is where every Windows has it: its files in
#   the Fonts folder and their names in the registry's list of installed
#   fonts, which a program that reads font files itself (Qt's FreeType
#   engine) looks them up in. Debian's wine ships its own Tahoma
#   (fonts-wine) but looks for it beside its libraries, where Debian does
#   not put it.
set -eu
: "${WINEPREFIX:?names the prefix}"
mkdir -p "$WINEPREFIX"
wine wineboot -i >/dev/null 2>&1 || { echo "wine could not set up $WINEPREFIX" >&2; exit 1; }

for folder in "$WINEPREFIX"/drive_c/users/*/*; do
  if [ -L "$folder" ]; then
    rm "$folder"
    mkdir "$folder"
  fi
done

fonts=/usr/share/wine/fonts
cp "$fonts/tahoma.ttf" "$fonts/tahomabd.ttf" "$WINEPREFIX/drive_c/windows/Fonts/"
key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts'
wine reg add "$key" /v 'Tahoma (TrueType)' /t REG_SZ /d tahoma.ttf /f >/dev/null 2>&1
wine reg add "$key" /v 'Tahoma Bold (TrueType)' /t REG_SZ /d tahomabd.ttf /f >/dev/null 2>&1
