#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the generator's fuzz target with clang and runs it for FUZZ_SECONDS (60 by default),
# starting from the seed corpus in tests/fuzz/corpus. Findings land in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
BUILD_DIR=build-fuzz bash tools/build.sh -DCMAKE_CXX_COMPILER=clang++ -DZOLVYR_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=Debug
work=build-fuzz/corpus
mkdir -p "$work"
cd build-fuzz
./tests/fuzz/fuzz_generator -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 \
    -timeout=30 -print_final_stats=1 corpus ../tests/fuzz/corpus 2>&1 | tail -25
