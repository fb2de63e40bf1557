#!/usr/bin/env bash
# Start-up of the whole process, offscreen: the program's window against a bare Qt window with one
# label. Wall time from hyperfine, peak memory from /usr/bin/time -v, each with its ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
missing=()
for tool in hyperfine:hyperfine /usr/bin/time:time; do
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

hyperfine --warmup 5 --runs "${RUNS:-40}" --export-json /tmp/zolvyr-startup.json \
    "$bench/startup_floor" "$bench/startup_zolvyr"
python3 - <<'PY'
import json
floor, window = json.load(open('/tmp/zolvyr-startup.json'))['results']
print(f"wall time: floor {floor['mean']*1000:.1f} ms, window {window['mean']*1000:.1f} ms, "
      f"ratio {window['mean']/floor['mean']:.2f}")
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
