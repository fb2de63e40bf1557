#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes a scratch Wine prefix at $1 for running the Windows program and its tests, unless it is
# there already: no crash dialog that would wait for a click, and Wine's own Tahoma, the font Qt
# asks for, which a plain prefix lacks (without it Latin text draws in a font with no Latin
# letters), and Marlett, which draws the caption's buttons. A second argument sets the screen's
# dots per inch (96 is 100 %, 144 is 150 %).
set -euo pipefail
export WINEPREFIX=$1 WINEDEBUG=-all
dpi=${2:-96}
if [ ! -f "$WINEPREFIX/.zolvyr-ready" ]; then
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    timeout 300 wineboot -i >/dev/null 2>&1
    cp /usr/share/wine/fonts/{tahoma,tahomabd,marlett}.ttf \
        "$WINEPREFIX/drive_c/windows/Fonts/"
    timeout 60 wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        >/dev/null 2>&1
    touch "$WINEPREFIX/.zolvyr-ready"
fi
timeout 60 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    >/dev/null 2>&1
# The registry change reaches every later process through the same wineserver.
