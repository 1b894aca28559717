#!/usr/bin/env bash
# Renders the icon's drawing (org.videoteka.Videoteka.svg) into the PNG sizes
# that the hicolor theme and the window use, and into the Windows icon file.
# The results are committed, so building needs none of this; run it after
# changing the drawing. Needs rsvg-convert (librsvg2-bin) and icotool
# (icoutils).
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"

svg=org.videoteka.Videoteka.svg
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
  rsvg-convert --width "$size" --height "$size" "$svg" --output "icons/$size.png"
done
# The sizes Windows shows in Explorer, the taskbar and the title bar; the
# largest one is kept as PNG inside the .ico, as Windows expects.
icotool --create --output videoteka.ico \
  icons/16.png icons/24.png icons/32.png icons/48.png icons/64.png --raw=icons/256.png
