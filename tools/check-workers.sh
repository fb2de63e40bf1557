#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a file whose code runs on a worker thread (RCON, the file hosts, the transfer module,
# plugins.ini as an install reads and edits it) uses QRegularExpression: in the Windows build a
# worker that matched one crashes at its end and the program never exits (see
# worker/WorkerThread.h). The checks of what the admin typed live apart, in files of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t worker_files < <(git ls-files 'worker/*.cpp' 'worker/*.h' 'rcon/*.cpp' 'rcon/*.h' \
    'remote/*.cpp' 'remote/*.h' 'net/*.cpp' 'net/*.h' 'net/module/*.cpp' 'net/module/*.h' \
    'hosts/*.cpp' 'hosts/*.h' 'install/PluginsIni.cpp' 'install/PluginsIni.h' |
    grep -v '^hosts/AddressRules.cpp$')
# Comments may name it; code may not.
if found=$(grep -n 'QRegularExpression' "${worker_files[@]}" | grep -v ':[0-9]*: *//'); then
    echo "QRegularExpression in code that runs on a worker thread:" >&2
    echo "$found" >&2
    exit 1
fi
