#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of the whole process, offscreen: the program's window against a bare Qt window with one
# label. Wall time from hyperfine, peak memory from /usr/bin/time -v and instructions from
# callgrind, each as a ratio; on a shared machine only the last repeats to the percent.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
missing=()
for tool in hyperfine:hyperfine /usr/bin/time:time valgrind:valgrind; do
    command -v "${tool%%:*}" >/dev/null || missing+=("${tool##*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
fi
bash tools/build.sh >/dev/null
export QT_QPA_PLATFORM=offscreen
bench=${BUILD_DIR:-build}/bench

# Rounds of hyperfine, the two programs in turn and in alternating order, so that slow drift of
# a shared machine falls on both; each round's ratio is of medians, and the figure is the median
# round. (Running the two alternately run by run would not do: a run of the window slows the
# floor's next run by some milliseconds, which flatters the ratio.)
rounds=${ROUNDS:-6}
for round in $(seq "$rounds"); do
    programs=("$bench/startup_floor" "$bench/startup_zolvyr")
    [ $((round % 2)) -eq 0 ] && programs=("$bench/startup_zolvyr" "$bench/startup_floor")
    hyperfine -N --style none --warmup 3 --runs "${RUNS:-30}" \
        --export-json "/tmp/zolvyr-startup-$round.json" "${programs[@]}" >/dev/null
done
python3 - "$rounds" <<'PY'
import json, statistics, sys
floors, windows, ratios = [], [], []
for round in range(1, int(sys.argv[1]) + 1):
    results = {r['command'].rsplit('/', 1)[-1]: r['median']
               for r in json.load(open(f'/tmp/zolvyr-startup-{round}.json'))['results']}
    floors.append(results['startup_floor'])
    windows.append(results['startup_zolvyr'])
    ratios.append(windows[-1] / floors[-1])
print(f"wall time, median of {len(ratios)} rounds: floor {statistics.median(floors)*1000:.1f} ms, "
      f"window {statistics.median(windows)*1000:.1f} ms, "
      f"ratio {statistics.median(ratios):.2f} (rounds {min(ratios):.2f} to {max(ratios):.2f})")
PY

peak() {
    local most=0
    for _ in 1 2 3 4 5; do
        kb=$(/usr/bin/time -v "$1" 2>&1 >/dev/null | awk '/Maximum resident set size/ {print $6}')
        [ "$kb" -gt "$most" ] && most=$kb
    done
    echo "$most"
}
floor_kb=$(peak "$bench/startup_floor")
window_kb=$(peak "$bench/startup_zolvyr")
python3 -c "print(f'peak memory: floor $floor_kb KiB, window $window_kb KiB, ratio {$window_kb/$floor_kb:.2f}')"

instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
        awk '/Collected :/ {print $4}'
}
floor_ir=$(instructions "$bench/startup_floor")
window_ir=$(instructions "$bench/startup_zolvyr")
python3 -c "print(f'instructions: floor {$floor_ir/1e6:.1f} M, window {$window_ir/1e6:.1f} M, ratio {$window_ir/$floor_ir:.2f}')"
