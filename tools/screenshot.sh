#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and writes docs/screenshot.png, the window with three rows added and the source created,
# docs/preview.png, the menu preview of a menu of three pages, docs/servers.png, the list of
# hosted servers, and docs/rollout.png, «Компиляция» with a plugin going onto five servers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh
QT_QPA_PLATFORM=offscreen "${BUILD_DIR:-build}/bin/screenshot" docs/screenshot.png docs/preview.png \
    docs/servers.png docs/rollout.png
echo "wrote docs/screenshot.png, docs/preview.png, docs/servers.png and docs/rollout.png"
