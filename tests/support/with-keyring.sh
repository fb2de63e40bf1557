#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program with a keyring of its own: a private D-Bus session with GNOME's keyring
# unlocked in it (an empty unlock password is refused, so the test's keyring has one). With "none"
# first, it runs with no session bus at all: a system where no keyring answers.
set -euo pipefail
if [ "${1:-}" = none ]; then
    shift
    exec env -u DBUS_SESSION_BUS_ADDRESS ZOLVYR_TEST_KEYRING=none "$@"
fi
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
    exec env ZOLVYR_TEST_KEYRING=missing "$@"
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/.local/share XDG_RUNTIME_DIR=$home
export ZOLVYR_TEST_KEYRING=running
dbus-run-session -- bash -c 'echo -n test-unlock | gnome-keyring-daemon --unlock --components=secrets >/dev/null && exec "$@"' keyring "$@"
