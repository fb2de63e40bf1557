# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced. The static Qt for Windows that the Windows program is built against: its version, its
# configure options and the cache folder that holds it, outside any clone, so that later builds and
# CI runs on this machine reuse it. The folder's name changes with the version, the options and
# the toolchain file, so a changed build never picks up a stale Qt.

qt_windows_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
qt_windows_version=6.4.2

# Only what the program and its tests use: Core, Gui, Widgets, Network (RCON's UDP, without TLS:
# the transfers have their own), Test, the windows and offscreen platforms, the windows styles,
# and the bundled third-party libraries.
qt_windows_options=(
    -release -static -optimize-size -gc-binaries
    -nomake examples -nomake tests
    -no-opengl -no-dbus -no-icu -no-glib -no-fontconfig
    -qt-zlib -qt-pcre -qt-harfbuzz -qt-freetype -qt-libpng -no-libjpeg
    -no-feature-sql -no-feature-printsupport -no-feature-vulkan -no-openssl -no-feature-ssl
    -no-feature-http -no-feature-networkproxy -no-feature-localserver
    -no-feature-concurrent -no-feature-xml
    # Debian's source has no tablet library.
    -no-feature-tabletevent
    # Without Direct2D the Windows font database does not link; only its 1.1 variant goes.
    -no-feature-direct2d1_1
)

# Comments in the toolchain file change nothing that is built.
qt_windows_key=$( (printf '%s\n' "$qt_windows_version" "${qt_windows_options[@]}"
    grep -v '^[[:space:]]*#' "$qt_windows_tools/mingw-w64-x86_64.cmake") | sha256sum | cut -c1-12)
zolvyr_cache=${ZOLVYR_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zolvyr}
qt_windows_prefix=$zolvyr_cache/qt-$qt_windows_version-mingw64-static-$qt_windows_key
