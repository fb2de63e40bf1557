#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every test: install what is missing, check the formatting, build with warnings as errors and run
# the suite, run it again built with AddressSanitizer and UndefinedBehaviorSanitizer, fuzz the
# generator for FUZZ_SECONDS (60 by default), then build the Windows program and run its suites
# and its installer under Wine. Headless throughout.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

bash tools/setup.sh
bash tools/check-format.sh
bash tools/check-workers.sh

# The platform's real compiler lies beside the project's folder; a clone made elsewhere finds it
# beside the folder it was cloned from.
if [ -z "${ZOLVYR_AMXMODX:-}" ]; then
    for top in "$PWD/.." "$(git config --get remote.origin.url 2>/dev/null || true)/.."; do
        if [ -d "$top/shared/amxmodx-1.10" ]; then
            ZOLVYR_AMXMODX=$(cd "$top/shared/amxmodx-1.10" && pwd)
            export ZOLVYR_AMXMODX
            break
        fi
    done
fi
echo "the platform's compiler: ${ZOLVYR_AMXMODX:-none found; its tests are skipped}"

echo "== tests"
bash tools/build.sh -DZOLVYR_WERROR=ON
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer"
BUILD_DIR=build-asan bash tools/build.sh -DCMAKE_BUILD_TYPE=Debug -DZOLVYR_WERROR=ON \
    -DZOLVYR_SANITIZE=ON -DZOLVYR_BENCHMARKS=OFF
UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$PWD/tests/support/lsan-suppressions.txt \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== fuzzing the generator"
bash tools/fuzz.sh

echo "== the Windows program, under Wine"
bash tools/test-windows.sh
