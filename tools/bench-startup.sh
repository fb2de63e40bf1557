#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of the whole process, offscreen: the program's window against two floors, a bare Qt
# window with one label and a bare Qt window holding the same controls, texts, sizes and menus.
# Wall time from hyperfine, peak memory from /usr/bin/time -v and instructions from callgrind,
# each as a ratio; on a shared machine only the last repeats to the percent.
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
bench=${BUILD_DIR:-build}/bin

floors=(startup_floor startup_floor_controls)

# Rounds of hyperfine, the three programs in turn and in an order that rotates, so that slow drift
# of a shared machine falls on all; each round's ratios are of medians, and the figures are the
# median rounds. (Running them alternately run by run would not do: a run of the window slows the
# floor's next run by some milliseconds, which flatters the ratio.)
rounds=${ROUNDS:-6}
for round in $(seq "$rounds"); do
    programs=("$bench/startup_floor" "$bench/startup_floor_controls" "$bench/startup_zolvyr")
    shift=$((round % 3))
    programs=("${programs[@]:$shift}" "${programs[@]:0:$shift}")
    hyperfine -N --style none --warmup 3 --runs "${RUNS:-30}" \
        --export-json "/tmp/zolvyr-startup-$round.json" "${programs[@]}" >/dev/null
done
python3 - "$rounds" "${floors[@]}" <<'PY'
import json, statistics, sys
rounds = [{r['command'].rsplit('/', 1)[-1]: r['median']
           for r in json.load(open(f'/tmp/zolvyr-startup-{n}.json'))['results']}
          for n in range(1, int(sys.argv[1]) + 1)]
window = statistics.median(r['startup_zolvyr'] for r in rounds)
print(f"wall time, median of {len(rounds)} rounds: window {window*1000:.1f} ms")
for floor in sys.argv[2:]:
    ratios = [r['startup_zolvyr'] / r[floor] for r in rounds]
    print(f"  against {floor}: {statistics.median(r[floor] for r in rounds)*1000:.1f} ms, "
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
window_kb=$(peak "$bench/startup_zolvyr")
for floor in "${floors[@]}"; do
    floor_kb=$(peak "$bench/$floor")
    python3 -c "print(f'peak memory against $floor: floor $floor_kb KiB, window $window_kb KiB, ratio {$window_kb/$floor_kb:.2f}')"
done

instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
        awk '/Collected :/ {print $4}'
}
window_ir=$(instructions "$bench/startup_zolvyr")
for floor in "${floors[@]}"; do
    floor_ir=$(instructions "$bench/$floor")
    python3 -c "print(f'instructions against $floor: floor {$floor_ir/1e6:.1f} M, window {$window_ir/1e6:.1f} M, ratio {$window_ir/$floor_ir:.2f}')"
done
