#!/bin/sh
# Puts Tahoma, the window's font, into the wine prefix $WINEPREFIX where
# every Windows has it: the files in its Fonts folder and their names in the
# registry's list of installed fonts, which is where a program that reads
# font files itself (Qt's FreeType engine) looks them up. Debian's wine
# ships its own Tahoma (fonts-wine) but looks for it beside its libraries,
# where Debian does not put it. The prefix must be set up (wineboot) first.
set -eu
: "${WINEPREFIX:?names the prefix}"
fonts=/usr/share/wine/fonts
cp "$fonts/tahoma.ttf" "$fonts/tahomabd.ttf" "$WINEPREFIX/drive_c/windows/Fonts/"
key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts'
wine reg add "$key" /v 'Tahoma (TrueType)' /t REG_SZ /d tahoma.ttf /f >/dev/null 2>&1
wine reg add "$key" /v 'Tahoma Bold (TrueType)' /t REG_SZ /d tahomabd.ttf /f >/dev/null 2>&1
