#!/usr/bin/env bash
# Sets up, builds and runs every test: the native build's, then the web
# build's (the plain C++ suites under Node, the page in headless Chromium).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh"
(cd "$here/build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)")
"$here/scripts/web.sh" --build-only
(cd "$here/build-web" && ctest --output-on-failure -j "$(nproc)")
