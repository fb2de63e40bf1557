#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every test of the Windows program, on Debian: install what is missing, build it and its
# artefacts (tools/build-windows.sh), run the suites under Wine, headless, and install, start and
# uninstall the installer's program in a scratch Wine prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build-windows.sh
# Without the kernel's address randomisation for everything the suites start, Wine included: with
# it, Wine fails to start now and then (tools/windows/wine-test.sh says why).
setarch "$(uname -m)" -R ctest --test-dir "${BUILD_DIR:-build-windows}" --output-on-failure \
    -j "$(nproc)"
