#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the static Qt for Windows into the cache folder (see qt-options.sh) unless it is there
# already, from Debian's own qt6-base source of the host Qt's version, whose moc, rcc and uic the
# cross build uses. Prints nothing when the cached Qt is complete.
set -euo pipefail
source "$(dirname "$0")/qt-options.sh"
prefix=$qt_windows_prefix
[ -f "$prefix/.complete" ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# apt-get source needs a source entry, which Debian's images lack: copy the system's own entry
# with its type changed, so that the sources come from wherever its packages come from.
if ! grep -rqsE '^(Types:.*deb-src|deb-src[[:space:]])' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            "${sudo[@]}" tee /etc/apt/sources.list.d/zolvyr-deb-src.sources >/dev/null
    else
        sed -n 's/^deb[[:space:]]/deb-src /p' /etc/apt/sources.list |
            "${sudo[@]}" tee /etc/apt/sources.list.d/zolvyr-deb-src.list >/dev/null
    fi
    "${sudo[@]}" apt-get update -qq
fi

host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
case "$host_version" in
"$qt_windows_version"+*) ;;
*)
    echo "The host Qt is $host_version; the Windows build needs $qt_windows_version." >&2
    exit 1
    ;;
esac

echo "== building Qt $qt_windows_version for Windows into $prefix (once per machine)"
work=$zolvyr_cache/work-$qt_windows_key
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
# The toolchain file is kept with the Qt that records its path, not in a clone that may go.
cp "$qt_windows_tools/mingw-w64-x86_64.cmake" "$prefix/"
(cd "$work" && apt-get source -qq --only-source "qt6-base=$host_version" >/dev/null)
source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)

mkdir "$work/build"
cd "$work/build"
"$source_dir/configure" -prefix "$prefix" -xplatform win32-g++ -qt-host-path /usr \
    "${qt_windows_options[@]}" -- -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >configure.log 2>&1 ||
    { tail -40 configure.log >&2; exit 1; }
cmake --build . --parallel "$(nproc)" >build.log 2>&1 || { grep -B5 -A20 -m3 'FAILED\|error:' build.log >&2; exit 1; }
cmake --install . >/dev/null
cd /
rm -rf "$work"
touch "$prefix/.complete"
