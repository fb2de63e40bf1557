#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a build tree, asks lintian for its verdict, unpacks it into a
# scratch root, checks its control fields, launcher, AppStream data and help, then starts the
# unpacked program offscreen and ends it the way a desktop session does.
set -euo pipefail
build_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build_dir/CPackConfig.cmake" -B "$scratch/out" >/dev/null
package=$(ls "$scratch"/out/zolvyr_*.deb)
dpkg-deb -x "$package" "$scratch/root"

fail() { echo "package test: $*" >&2; exit 1; }
depends=$(dpkg-deb -f "$package" Depends)
# The hosted-server stack, a module the program loads, brings its libraries into Depends too.
for needed in libqt6widgets6 qt6-translations-l10n libc6 libcurl4 libqt6keychain1; do
    grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
# The platform's Linux compiler, which «Сборка» runs, needs the 32-bit C library.
dpkg-deb -f "$package" Suggests | grep -q libc6-i386 || fail "Suggests lacks libc6-i386"
[ -n "$(dpkg-deb -f "$package" Maintainer)" ] || fail "no Maintainer"
dpkg-deb -f "$package" Description | awk 'length > 80 { exit 1 }' || fail "description wider than 80"

# No error and no warning, but for the maintainer's address while it is the placeholder.
tags=$( (lintian "$package" 2>/dev/null || true) | sed -n 's/^[EW]: //p')
if dpkg-deb -f "$package" Maintainer | grep -q '@localhost>'; then
    tags=$(grep -v -E '^zolvyr: bogus-mail-host(-in-debian-changelog)? ' <<<"$tags" || true)
fi
[ -z "$tags" ] || fail "lintian: $tags"

share=$scratch/root/usr/share
desktop-file-validate "$share/applications/org.zolvyr.zolvyr.desktop"
# The launcher opens .sma files, a type the package brings along.
grep -q '^MimeType=text/x-amxmodx-plugin;$' "$share/applications/org.zolvyr.zolvyr.desktop" ||
    fail "the launcher opens no .sma files"
grep -q 'glob pattern="\*.sma"' "$share/mime/packages/org.zolvyr.zolvyr.xml" || fail "no MIME type for .sma"
appstreamcli validate --no-net --pedantic "$share/metainfo/org.zolvyr.zolvyr.metainfo.xml" >/dev/null
for icon in scalable/apps/org.zolvyr.zolvyr.svg 48x48/apps/org.zolvyr.zolvyr.png; do
    [ -s "$share/icons/hicolor/$icon" ] || fail "missing icon $icon"
done
grep -q 'ADMIN_KICK' "$share/zolvyr/help.txt" || fail "help text missing"

# The module lies where the program looks for it, and every library it needs is there.
module=$(ls "$scratch"/root/usr/lib/*/zolvyr/zolvyr-remote.so) || fail "no hosted-server module"
ldd "$module" | grep -q 'not found' && fail "the module lacks libraries: $(ldd "$module")"
ldd "$scratch/root/usr/bin/zolvyr" | grep -q -E 'libcurl|libssh2|keychain' &&
    fail "the program links the hosted-server stack itself"
# The program's two parts lie beside it, and a command word works on a box with no display,
# loading no library of the window's.
for part in zolvyr-commandline zolvyr-window; do
    ls "$scratch"/root/usr/lib/*/zolvyr/$part.so >/dev/null || fail "no $part module"
done
printf '{"pluginName":"P","version":"1","author":"A","menuTitle":"M","openCommand":"say /m","items":[]}' |
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$scratch/config" \
        "$scratch/root/usr/bin/zolvyr" new - -o "$scratch/menu.sma" >/dev/null ||
    fail "zolvyr new failed"
loaded=$(env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$scratch/config" LD_DEBUG=files \
    "$scratch/root/usr/bin/zolvyr" check "$scratch/menu.sma" --no-compiler 2>&1 >/dev/null) ||
    fail "zolvyr check failed: $loaded"
grep -q -E 'libQt6(Gui|Widgets)' <<<"$loaded" && fail "zolvyr check loads the window's libraries"

# The installed program opens its window and stays up until the session ends it.
QT_QPA_PLATFORM=offscreen "$scratch/root/usr/bin/zolvyr" &
program=$!
sleep 2
kill -0 "$program" 2>/dev/null || fail "the program ended by itself"
kill -TERM "$program"
status=0
wait "$program" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status after SIGTERM"
echo "package test: $(basename "$package") passed"
