#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Windows artefacts from the Windows build tree $1 in $1/dist: zolvyr.exe (stripped),
# zolvyr-<version>-windows-x64.zip with the help text and the licence, and the Russian installer
# zolvyr-<version>-setup.exe. Prints the sizes, the program's against a bare Qt window's built
# the same way.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
dist=$build_dir/dist
stage=$build_dir/stage
rm -rf "$dist" "$stage"
mkdir -p "$dist"

cmake --install "$build_dir" --prefix "$stage" --strip >/dev/null
cp "$stage/bin/zolvyr.exe" "$dist/"

zip_root=$stage/zip/zolvyr-$version
mkdir -p "$zip_root"
cp "$stage/bin/zolvyr.exe" "$stage/bin/help.txt" "$stage/bin/LICENSE.txt" "$zip_root/"
zip_name=zolvyr-$version-windows-x64.zip
(cd "$stage/zip" && zip -q -X -9 -r "$dist/$zip_name" "zolvyr-$version")

cp "$source_dir/data/org.zolvyr.zolvyr.ico" "$stage/bin/zolvyr.ico"
size_kb=$(du -sk --apparent-size "$zip_root" | cut -f1)
makensis -V2 -DVERSION="$version" -DSTAGE="$stage/bin" -DSIZE_KB="$size_kb" \
    -DOUTFILE="$dist/zolvyr-$version-setup.exe" "$source_dir/tools/windows/installer.nsi" >/dev/null

# Qt puts every program of a Windows build at the top of the build tree.
x86_64-w64-mingw32-strip -o "$stage/bare-window.exe" "$build_dir/startup_floor.exe"
size() { stat -c %s "$1"; }
program=$(size "$dist/zolvyr.exe")
bare=$(size "$stage/bare-window.exe")
echo "zolvyr.exe $program bytes; a bare Qt window $bare bytes; ratio $(awk "BEGIN { printf \"%.3f\", $program / $bare }")"
x86_64-w64-mingw32-strip -o "$stage/bare-window-transfer.exe" "$build_dir/startup_floor_transfer.exe"
bare_transfer=$(size "$stage/bare-window-transfer.exe")
echo "a bare Qt window with the transfer libraries $bare_transfer bytes; ratio $(awk "BEGIN { printf \"%.3f\", $program / $bare_transfer }")"
echo "$zip_name $(size "$dist/$zip_name") bytes; zolvyr-$version-setup.exe $(size "$dist/zolvyr-$version-setup.exe") bytes"
