#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Windows program on Debian into build-windows/ (or $BUILD_DIR), installing what is
# missing first, and makes its artefacts in build-windows/dist: zolvyr.exe, the zip and the
# installer. Any arguments go on to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-windows.sh
source tools/windows/qt-options.sh
build_dir=${BUILD_DIR:-build-windows}

transfer=$(bash tools/windows/build-transfer-libs.sh --prefix)

# The transfer libraries by path, as they were built (see build-transfer-libs.sh).
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_TOOLCHAIN_FILE="$qt_windows_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DCURL_DIR="$transfer/lib/cmake/CURL" -DOPENSSL_USE_STATIC_LIBS=ON \
    -DOPENSSL_INCLUDE_DIR="$transfer/include" -DOPENSSL_CRYPTO_LIBRARY="$transfer/lib/libcrypto.a" \
    -DOPENSSL_SSL_LIBRARY="$transfer/lib/libssl.a" -DLIB_EAY="$transfer/lib/libcrypto.a" \
    -DSSL_EAY="$transfer/lib/libssl.a" -DZOLVYR_WERROR=ON "$@" >/dev/null
cmake --build "$build_dir"
bash tools/windows/package.sh "$build_dir"
