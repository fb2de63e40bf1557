#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs ZOLVYR with its installer in silent mode into a scratch Wine prefix, for all users and
# then for the current user only; each time starts the Start-menu shortcut, checks that the
# window comes up, closes it, uninstalls and checks that nothing is left. $1 is the Windows build
# tree whose dist/ holds the installer. Runs on a display of its own.
set -euo pipefail
if [ -z "${ZOLVYR_OWN_DISPLAY:-}" ]; then
    ZOLVYR_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
setup=$(ls "$1"/dist/zolvyr-*-setup.exe)
scratch=$(mktemp -d)
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null; rm -rf "$scratch"' EXIT
bash "$here/wine-prefix.sh" "$WINEPREFIX"

fail() { echo "installer test: $*" >&2; exit 1; }
wine_() { timeout 120 wine "$@" </dev/null >/dev/null 2>&1; }
# Wine's own tools run as 32-bit programs once Wine's 32-bit part is installed (the platform's
# compiler needs it), and those neither see a 64-bit process nor read the registry's 64-bit view;
# the 64-bit loader runs the 64-bit tools.
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
wine64_() { timeout 120 "$wine64" "$@" </dev/null >/dev/null 2>&1; }
unix_path() { winepath -u "$1" 2>/dev/null; }
window_up() { xwininfo -root -tree 2>/dev/null | grep -q '"ZOLVYR"'; }

for mode in AllUsers CurrentUser; do
    case $mode in
    AllUsers)
        folder='C:\Program Files\ZOLVYR'
        menu='C:\ProgramData\Microsoft\Windows\Start Menu\Programs'
        key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZOLVYR'
        ;;
    CurrentUser)
        folder="$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')\\Programs\\ZOLVYR"
        menu="$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs"
        key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZOLVYR'
        ;;
    esac
    wine_ "$setup" /S "/$mode"
    wineserver -w
    installed=$(unix_path "$folder")
    for file in zolvyr.exe help.txt LICENSE.txt uninstall.exe; do
        [ -s "$installed/$file" ] || fail "$mode: $file not installed in $folder"
    done
    shortcut="$menu\\ZOLVYR.lnk"
    [ -s "$(unix_path "$shortcut")" ] || fail "$mode: no Start-menu shortcut $shortcut"
    wine64_ reg query "$key" /v UninstallString || fail "$mode: not listed among installed apps"

    (timeout 120 wine start /wait "$shortcut" </dev/null >/dev/null 2>&1 &)
    for _ in $(seq 120); do
        window_up && break
        sleep 0.5
    done
    window_up || fail "$mode: the window did not come up"
    wine64_ taskkill /im zolvyr.exe
    for _ in $(seq 60); do
        window_up || break
        sleep 0.5
    done
    window_up && fail "$mode: the window did not close"

    wine_ "$folder\\uninstall.exe" /S "/$mode"
    wineserver -w
    [ ! -e "$installed" ] || fail "$mode: $folder left behind: $(ls -A "$installed")"
    [ ! -e "$(unix_path "$shortcut")" ] || fail "$mode: shortcut left behind"
    if wine64_ reg query "$key"; then fail "$mode: still listed among installed apps"; fi
    echo "installer test: $mode installed, started, closed and uninstalled"
done
