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
# The test programs are 64-bit: run by Wine's 64-bit loader, as before Wine's 32-bit part came
# (for the platform's 32-bit compiler), whose loader "wine" would now start them through itself.
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
# Wine's own errors are kept for a test that ends without results.
errors=$(mktemp)
trap 'rm -f "$results" "$errors"' EXIT
# Wine maps the shared user data at a fixed address; with the kernel's address randomisation
# something else lies there now and then (about one start in 4,000: "failed to map the shared
# user data", the program never runs), so Wine and what it starts run without it.
WINEDEBUG=-all,err+virtual,err+module setarch "$(uname -m)" -R timeout 900 "$wine64" \
    "$test_program" "$@" -o "$results,txt" >/dev/null 2>"$errors"
status=$?
cat "$results"
[ -s "$results" ] || head -c 4000 "$errors"
[ $status -eq 124 ] && echo "timed out"
exit $status
