#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang and runs each for FUZZ_SECONDS (60 by default) with
# FUZZ_WORKERS processes (1 by default), starting from its seeds in tests/fuzz/corpus-<target>
# where there are some. Findings land in build-fuzz/; a target that finds anything shows its
# whole report, the sanitizer's stack included, and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
workers=${FUZZ_WORKERS:-1}
targets=${FUZZ_TARGETS:-generator parser check pluginsini compileroutput remotepaths rconanswers}
BUILD_DIR=build-fuzz bash tools/build.sh -DCMAKE_CXX_COMPILER=clang++ -DZOLVYR_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=Debug
cd build-fuzz
failed=()
for target in $targets; do
    echo "-- fuzz_$target"
    mkdir -p "corpus-$target"
    seeds=()
    [ -d "../tests/fuzz/corpus-$target" ] && seeds=("../tests/fuzz/corpus-$target")
    log="fuzz_$target.log"
    parallel=()
    [ "$workers" -gt 1 ] && parallel=(-fork="$workers")
    if ./tests/fuzz/fuzz_$target "${parallel[@]}" -max_total_time="$seconds" -max_len=65536 \
        -rss_limit_mb=4096 -timeout=30 -print_final_stats=1 "corpus-$target" "${seeds[@]}" \
        >"$log" 2>&1; then
        # The speed and what was covered, from the final statistics (a run of several workers
        # prints none: its last progress line then).
        { grep -E '^(stat::|#[0-9]+ *DONE)' "$log" || grep -E '^#[0-9]+:' "$log"; } | tail -8
    else
        cat "$log"
        failed+=("$target")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found faults in: ${failed[*]} (inputs in build-fuzz/)"
    exit 1
fi
