#!/usr/bin/env bash
# Redraws the PNG icons from data/org.zolvyr.zolvyr.svg (needs Debian's librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../data"
for size in 16 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" org.zolvyr.zolvyr.svg -o "icons/org.zolvyr.zolvyr-$size.png"
done
