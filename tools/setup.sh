#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and testing ZOLVYR needs on Debian 12, and any packages named as
# arguments, and only what is missing.
set -euo pipefail

# libc6-i386: the platform's Linux plugin compiler, which the tests run, is a 32-bit program.
# libcurl, OpenSSL and qtkeychain: installing on hosted servers, with the password in the keyring.
# python3's pyftpdlib, OpenSSL and asyncssh, gnome-keyring and dbus: the servers and the keyring
# the tests start on this machine.
packages=(cmake make g++ clang libclang-rt-dev qt6-base-dev qt6-base-private-dev qt6-translations-l10n libgl-dev libbenchmark-dev clang-format desktop-file-utils appstream dpkg-dev file lintian libc6-i386
    libcurl4-openssl-dev libssl-dev qtkeychain-qt6-dev
    python3-pyftpdlib python3-openssl python3-asyncssh gnome-keyring dbus-daemon "$@")

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
