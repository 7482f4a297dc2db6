#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The browser test: builds the browser version (the "web" preset, into
# build-web), then plays it in headless Chromium against the native replay
# tool's screenshots. usage: tests/web/run.sh NATIVE_BUILD_DIR
set -euo pipefail
native=$(cd "${1:?usage: tests/web/run.sh NATIVE_BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cd "$root"
cmake --preset web >/dev/null
timeout 600 cmake --build --preset web
cd "$here"
[ -d node_modules/playwright-core ] || timeout 300 npm ci --no-audit --no-fund
timeout 600 node browser_test.mjs --replay "$native/lumbo4-replay" --web "$root/build-web/web" --out "$root/build-web/browser-test"
