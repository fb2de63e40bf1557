#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and testing the Windows program needs on Debian 12, and only what is
# missing: the Linux build's tools, Debian's mingw-w64 cross compiler, Wine, NSIS, the fonts Wine's
# Qt draws with, and a static Qt for Windows and static OpenSSL, libssh2 and libcurl, which it
# builds into the cache folder when missing.
# The platform's Windows plugin compiler is a 32-bit program, which only Wine's 32-bit part
# (wine32, of the i386 architecture) starts.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" dpkg --add-architecture i386
    "${sudo[@]}" apt-get update -qq
fi
bash tools/setup.sh g++-mingw-w64-x86-64-posix wine wine64 wine32:i386 nsis fonts-wine \
    fonts-dejavu-core ninja-build zip xvfb xauth x11-utils xz-utils
bash tools/windows/build-qt.sh
bash tools/windows/build-transfer-libs.sh
