#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures of the Windows program as Wine draws it, for looking at by hand: starts zolvyr.exe from
# the Windows build tree $1 in a Wine desktop of 1920 x 1080 on a virtual display, at 100 % and at
# 150 % (144 dots per inch), and writes $1/screenshot-100.png and $1/screenshot-150.png.
set -euo pipefail
if [ -z "${ZOLVYR_OWN_DISPLAY:-}" ]; then
    command -v import >/dev/null || apt-get install -y -qq --no-install-recommends imagemagick
    ZOLVYR_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
build_dir=$(cd "$1" && pwd)
scratch=$(mktemp -d)
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null; rm -rf "$scratch"' EXIT
for percent in 100 150; do
    bash "$here/wine-prefix.sh" "$WINEPREFIX" $((96 * percent / 100))
    (timeout 60 wine explorer /desktop=ZOLVYR,1920x1080 "$build_dir/dist/zolvyr.exe" \
        </dev/null >/dev/null 2>&1 &)
    sleep 12
    import -window root "$build_dir/screenshot-$percent.png"
    wineserver -k
    wineserver -w
    echo "wrote $build_dir/screenshot-$percent.png"
done
