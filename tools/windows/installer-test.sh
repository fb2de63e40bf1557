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
# A folder of the current user's that Windows names by a variable.
user_folder() {
    local value
    value=$(timeout 120 "$wine64" cmd /c echo "%$1%" </dev/null 2>/dev/null) ||
        fail "cannot read %$1%"
    printf '%s' "${value%$'\r'}"
}
unix_path() { winepath -u "$1" 2>/dev/null; }
window_up() { xwininfo -root -tree 2>/dev/null | grep -q '"ZOLVYR"'; }

for mode in AllUsers CurrentUser; do
    case $mode in
    AllUsers)
        folder='C:\Program Files\ZOLVYR'
        menu='C:\ProgramData\Microsoft\Windows\Start Menu\Programs'
        key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZOLVYR'
        classes='HKLM\Software\Classes'
        ;;
    CurrentUser)
        folder="$(user_folder LOCALAPPDATA)\\Programs\\ZOLVYR"
        menu="$(user_folder APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs"
        key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZOLVYR'
        classes='HKCU\Software\Classes'
        ;;
    esac
    # Every step says what failed: a bare exit on a failed command would leave no trace.
    wine_ "$setup" /S "/$mode" || fail "$mode: the installer ended with status $?"
    wineserver -w
    installed=$(unix_path "$folder") || fail "$mode: winepath cannot name $folder"
    for file in zolvyr.exe help.txt LICENSE.txt uninstall.exe; do
        [ -s "$installed/$file" ] || fail "$mode: $file not installed in $folder"
    done
    shortcut="$menu\\ZOLVYR.lnk"
    shortcut_file=$(unix_path "$shortcut") || fail "$mode: winepath cannot name $shortcut"
    [ -s "$shortcut_file" ] || fail "$mode: no Start-menu shortcut $shortcut"
    wine64_ reg query "$key" /v UninstallString || fail "$mode: not listed among installed apps"
    # Offered for .sma files, without taking their default from the admin's editor.
    wine64_ reg query "$classes\.sma\OpenWithProgids" /v ZOLVYR.sma ||
        fail "$mode: not among the programs that open .sma"
    wine64_ reg query "$classes\Applications\zolvyr.exe\shell\open\command" ||
        fail "$mode: no open command for Open With"
    default=$(timeout 120 "$wine64" reg query "$classes\.sma" /ve </dev/null 2>/dev/null || true)
    case $default in
    *ZOLVYR*) fail "$mode: made itself the default for .sma" ;;
    esac

    (timeout 120 wine start /wait "$shortcut" </dev/null >/dev/null 2>&1 &)
    for _ in $(seq 120); do
        window_up && break
        sleep 0.5
    done
    window_up || fail "$mode: the window did not come up"
    wine64_ taskkill /im zolvyr.exe || fail "$mode: taskkill could not close the program ($?)"
    for _ in $(seq 60); do
        window_up || break
        sleep 0.5
    done
    window_up && fail "$mode: the window did not close"

    wine_ "$folder\\uninstall.exe" /S "/$mode" || fail "$mode: the uninstaller ended with status $?"
    wineserver -w
    [ ! -e "$installed" ] || fail "$mode: $folder left behind: $(ls -A "$installed")"
    [ ! -e "$shortcut_file" ] || fail "$mode: shortcut left behind"
    if wine64_ reg query "$key"; then fail "$mode: still listed among installed apps"; fi
    if wine64_ reg query "$classes\.sma\OpenWithProgids" /v ZOLVYR.sma; then
        fail "$mode: still among the programs that open .sma"
    fi
    if wine64_ reg query "$classes\Applications\zolvyr.exe"; then
        fail "$mode: its Open With entry left behind"
    fi
    echo "installer test: $mode installed, started, closed and uninstalled"
done
