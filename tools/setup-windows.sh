#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and testing the Windows program needs on Debian 12, and only what is
# missing: the Linux build's tools, Debian's mingw-w64 cross compiler, Wine, NSIS, the fonts Wine's
# Qt draws with, and a static Qt for Windows, which it builds into the cache folder when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh g++-mingw-w64-x86-64-posix wine wine64 nsis fonts-wine fonts-dejavu-core \
    ninja-build zip xvfb xauth x11-utils xz-utils
bash tools/windows/build-qt.sh
