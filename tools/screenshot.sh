#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and writes docs/screenshot.png, the window with three rows added and the source created,
# and docs/preview.png, the menu preview of a menu of three pages.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh
QT_QPA_PLATFORM=offscreen "${BUILD_DIR:-build}/tools/screenshot" docs/screenshot.png docs/preview.png
echo "wrote docs/screenshot.png and docs/preview.png"
