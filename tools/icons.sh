#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Redraws the PNG icons from data/org.zolvyr.zolvyr.svg and the Windows icon (needs Debian's librsvg2-bin and icoutils).
set -euo pipefail
cd "$(dirname "$0")/../data"
for size in 16 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" org.zolvyr.zolvyr.svg -o "icons/org.zolvyr.zolvyr-$size.png"
done
# The Windows icon: small sizes as bitmaps, which every Windows draws; large ones as PNG (Debian's icoutils).
cd icons
icotool -c -o ../org.zolvyr.zolvyr.ico org.zolvyr.zolvyr-{16,32,48}.png \
    -r org.zolvyr.zolvyr-64.png -r org.zolvyr.zolvyr-128.png -r org.zolvyr.zolvyr-256.png
