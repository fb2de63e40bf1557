#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# "start FOLDER": starts launcher.py in FOLDER in the background, for the Windows tests under
# Wine, and waits until it listens. "stop FOLDER": ends it and every server it started.
set -euo pipefail
folder=$2
case $1 in
start)
    rm -rf "$folder"
    mkdir -p "$folder"
    setsid /usr/bin/python3 "$(dirname "$0")/launcher.py" "$folder" --lifetime 3600 \
        >"$folder.log" 2>&1 </dev/null &
    for _ in $(seq 1 500); do
        [ -f "$folder/ready" ] && exit 0
        sleep 0.02
    done
    echo "the launcher did not start:" >&2
    cat "$folder.log" >&2
    exit 1
    ;;
stop)
    touch "$folder/quit"
    ;;
esac
