#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one Qt Test program under Wine in the prefix $WINEPREFIX, with any further arguments, and
# prints its results. Under Wine a test prints to the debugger channel and the QT_ variables do not
# reach it, so a window test gets its platform on the command line and the results come through a
# file; a time limit ends a test that Qt stopped with a modal box.
set -uo pipefail
test_program=$1
shift
results=$(mktemp --suffix=.txt)
trap 'rm -f "$results"' EXIT
# The test programs are 64-bit: run by Wine's 64-bit loader, as before Wine's 32-bit part came
# (for the platform's 32-bit compiler), whose loader "wine" would now start them through itself.
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
WINEDEBUG=-all timeout 900 "$wine64" "$test_program" "$@" -o "$results,txt" \
    >/dev/null 2>&1
status=$?
cat "$results"
[ $status -eq 124 ] && echo "timed out"
exit $status
