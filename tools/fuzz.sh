#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets of the generator, the plugin reader and the checks with clang and runs each for
# FUZZ_SECONDS (60 by default), starting from its seeds in tests/fuzz/corpus-<target>. Findings
# land in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
BUILD_DIR=build-fuzz bash tools/build.sh -DCMAKE_CXX_COMPILER=clang++ -DZOLVYR_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=Debug
cd build-fuzz
# Each target from its own seeds: the generator's and the checks' are fuzzer inputs, the reader's
# plugin files.
for target in generator parser check; do
    echo "-- fuzz_$target"
    mkdir -p "corpus-$target"
    ./tests/fuzz/fuzz_$target -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 \
        -timeout=30 -print_final_stats=1 "corpus-$target" "../tests/fuzz/corpus-$target" 2>&1 |
        tail -25
done
