#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds OpenSSL, libssh2 (on OpenSSL: Windows' own CNG offers only ssh-rsa host keys, which
# current OpenSSH servers refuse) and libcurl (FTP, FTPS and SFTP only) as static libraries for
# Windows into the cache folder, unless they are there already, from Debian's own sources of the
# versions pinned here: the main archive's, whose source files the mirrors keep. Prints nothing
# when the cached libraries are complete; prints the folder with --prefix.
set -euo pipefail
source "$(dirname "$0")/qt-options.sh"
versions=(openssl=3.0.17-1~deb12u2 libssh2=1.10.0-3 curl=7.88.1-10+deb12u15)
key=$( (printf '%s\n' "${versions[@]}"; cat "${BASH_SOURCE[0]}"
    grep -v '^[[:space:]]*#' "$qt_windows_tools/mingw-w64-x86_64.cmake") | sha256sum | cut -c1-12)
prefix=$zolvyr_cache/transfer-mingw64-static-$key
if [ "${1:-}" = --prefix ]; then
    echo "$prefix"
    exit 0
fi
[ -f "$prefix/.complete" ] && exit 0

echo "== building OpenSSL, libssh2 and libcurl for Windows into $prefix (once per machine)"
jobs=$(nproc)
triple=x86_64-w64-mingw32
work=$zolvyr_cache/work-transfer-$key
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
cd "$work"
# build-qt.sh has made sure that apt-get has a source entry.
apt-get source -qq --download-only "${versions[@]}" >/dev/null
for dsc in *.dsc; do
    dpkg-source -x --no-check "$dsc" >/dev/null
done
source_of() { find "$work" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n 1; }

(
    cd "$(source_of openssl)"
    ./Configure mingw64 no-shared no-tests no-module no-legacy --prefix="$prefix" --libdir=lib \
        CC=$triple-gcc-posix AR=$triple-ar RANLIB=$triple-ranlib RC=$triple-windres \
        >"$work/openssl.log" 2>&1
    make -j "$jobs" build_libs >>"$work/openssl.log" 2>&1
    make install_dev >>"$work/openssl.log" 2>&1
) || { tail -30 "$work/openssl.log" >&2; exit 1; }

# The static libraries by path: found through CMake's search, ws2_32 would come before libcrypto
# on the link line, and the link would fail. For MinGW, FindOpenSSL reads LIB_EAY and SSL_EAY.
openssl=(-DOPENSSL_USE_STATIC_LIBS=ON -DOPENSSL_INCLUDE_DIR="$prefix/include"
    -DOPENSSL_CRYPTO_LIBRARY="$prefix/lib/libcrypto.a" -DOPENSSL_SSL_LIBRARY="$prefix/lib/libssl.a"
    -DLIB_EAY="$prefix/lib/libcrypto.a" -DSSL_EAY="$prefix/lib/libssl.a")
cross=(-G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel
    -DCMAKE_TOOLCHAIN_FILE="$qt_windows_tools/mingw-w64-x86_64.cmake"
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF
    -DCMAKE_C_FLAGS="-ffunction-sections -fdata-sections")

cmake -S "$(source_of libssh2)" -B "$work/libssh2-build" "${cross[@]}" "${openssl[@]}" \
    -DCRYPTO_BACKEND=OpenSSL -DENABLE_ZLIB_COMPRESSION=OFF -DBUILD_EXAMPLES=OFF \
    >"$work/libssh2.log" 2>&1 &&
    cmake --build "$work/libssh2-build" --target install >>"$work/libssh2.log" 2>&1 ||
    { tail -30 "$work/libssh2.log" >&2; exit 1; }

disabled=()
# HTTP stays: Debian's security fixes of 7.88 call its header limit from the FTP code. Its
# ALTSVC and HSTS go.
for protocol in DICT FILE GOPHER IMAP LDAP LDAPS MQTT POP3 RTSP SMB SMTP TELNET TFTP ALTSVC HSTS; do
    disabled+=(-DCURL_DISABLE_$protocol=ON)
done
cmake -S "$(source_of curl)" -B "$work/curl-build" "${cross[@]}" "${openssl[@]}" "${disabled[@]}" \
    -DBUILD_CURL_EXE=OFF -DCURL_USE_OPENSSL=ON -DCURL_USE_LIBSSH2=ON \
    -DLIBSSH2_LIBRARY="$prefix/lib/libssh2.a" -DLIBSSH2_INCLUDE_DIR="$prefix/include" \
    -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF \
    -DCURL_USE_LIBSSH=OFF -DENABLE_UNIX_SOCKETS=OFF -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none \
    >"$work/curl.log" 2>&1 &&
    cmake --build "$work/curl-build" --target install >>"$work/curl.log" 2>&1 ||
    { tail -30 "$work/curl.log" >&2; exit 1; }

cd /
rm -rf "$work"
touch "$prefix/.complete"
