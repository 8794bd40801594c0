#!/bin/bash
# Renders the icons' PNG files from their SVG sources in this folder. The PNG files are committed,
# so the build does not need this script; run it after changing a picture (needs rsvg-convert,
# Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"

# The eleven action icons, numbered 0..10 like the actions use them: 16 px, and 32 px for high DPI.
mkdir -p 16 32
for svg in [0-9][0-9]_*.svg; do
    nazwa="${svg%.svg}"
    rsvg-convert -w 16 -h 16 "$svg" -o "16/$nazwa.png"
    rsvg-convert -w 32 -h 32 "$svg" -o "32/$nazwa.png"
done

# The tray icon (64 px) and the picture of the About window (136 x 62).
rsvg-convert -w 64 -h 64 tray.svg -o tray.png
rsvg-convert -w 136 -h 62 logo.svg -o logo.png
