#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of a command word, as scripts call it: `zolvyr check` on a plugin of 1,000 rows (the
# checks alone, no compiler known) against a bare Qt Core program that reads the same file and
# exits, and `zolvyr --version` against the same floor. Wall time from hyperfine (rounds in a
# rotating order, the median round's ratio), instructions from callgrind; and the Qt libraries
# each loads, as the dynamic loader names them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
missing=()
for tool in hyperfine:hyperfine valgrind:valgrind; do
    command -v "${tool%%:*}" >/dev/null || missing+=("${tool##*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
fi
bash tools/build.sh >/dev/null
bin=$(realpath "${BUILD_DIR:-build}/bin")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No settings, no display: as on a server box.
export XDG_CONFIG_HOME=$work/config
unset DISPLAY WAYLAND_DISPLAY

python3 - "$work/form.json" <<'PY'
import json, sys
items = [{"name": f"Пункт {k}", "access": "ADMIN_KICK", "command": f"amx_kick player{k}"}
         for k in range(1, 1001)]
json.dump({"pluginName": "Большое меню", "version": "1.0", "author": "Админ",
           "menuTitle": "Меню сервера", "openCommand": "say /menu", "items": items},
          open(sys.argv[1], "w"), ensure_ascii=False)
PY
"$bin/zolvyr" new "$work/form.json" -o "$work/menu.sma" >/dev/null
cd "$work"

rounds=${ROUNDS:-6}
commands=("$bin/zolvyr check menu.sma --no-compiler" "$bin/zolvyr --version"
          "$bin/startup_core_floor menu.sma")
for round in $(seq "$rounds"); do
    shift=$((round % 3))
    ordered=("${commands[@]:$shift}" "${commands[@]:0:$shift}")
    hyperfine -N --style none --warmup 5 --runs "${RUNS:-100}" \
        --export-json "$work/round-$round.json" "${ordered[@]}" >/dev/null
done
python3 - "$rounds" "$work" <<'PY'
import json, statistics, sys
rounds = [{r['command']: r['median'] for r in json.load(open(f'{sys.argv[2]}/round-{n}.json'))['results']}
          for n in range(1, int(sys.argv[1]) + 1)]
floor = next(c for c in rounds[0] if 'startup_core_floor' in c)
print(f"wall time, median of {len(rounds)} rounds; floor (reads the file): "
      f"{statistics.median(r[floor] for r in rounds)*1000:.2f} ms")
for command in rounds[0]:
    if command == floor:
        continue
    ratios = [r[command] / r[floor] for r in rounds]
    name = command.rsplit('/', 1)[-1]
    print(f"  {name}: {statistics.median(r[command] for r in rounds)*1000:.2f} ms, ratio "
          f"{statistics.median(ratios):.2f} (rounds {min(ratios):.2f} to {max(ratios):.2f})")
PY

instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        awk '/Collected :/ {print $4}'
}
floor_ir=$(instructions "$bin/startup_core_floor" menu.sma)
check_ir=$(instructions "$bin/zolvyr" check menu.sma --no-compiler)
version_ir=$(instructions "$bin/zolvyr" --version)
python3 -c "print(f'instructions: floor {$floor_ir/1e6:.1f} M, check {$check_ir/1e6:.1f} M (ratio {$check_ir/$floor_ir:.2f}), --version {$version_ir/1e6:.1f} M (ratio {$version_ir/$floor_ir:.2f})')"

# What the loader loads for each: no Qt library but Qt Core for the command words.
qt_libraries() {
    LD_DEBUG=files "$@" 2>&1 >/dev/null | sed -n 's/.*file=\([^ ]*libQt6[^ ]*\).*\[0\];.*/\1/p' |
        sort -u | tr '\n' ' '
}
echo "Qt libraries loaded by zolvyr check: $(qt_libraries "$bin/zolvyr" check menu.sma --no-compiler)"
echo "Qt libraries loaded by the floor:    $(qt_libraries "$bin/startup_core_floor" menu.sma)"
