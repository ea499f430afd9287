#!/usr/bin/env bash
# Builds the game for a web browser and serves it on http://127.0.0.1:8080/
# (KESTRIMO_WEB_PORT for another port; KESTRIMO_PORTAL_HOST names the portal
# the page posts scores to, as for the window): the same player core and
# game compiled to WebAssembly in ./build-web, with the movie of the native
# build in ./build. Installs what is missing first (as setup.sh does) and
# builds zlib and mpg123 for wasm from Debian's sources into build-web.
# With --build-only it stops once built (the test command uses that).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh"

web="$here/build-web"
bash "$here/web/deps.sh" "$web"
# emcc's JavaScript optimiser finds Debian's acorn through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# Node 20 loads emcc's output only without its experimental fetch, and
# refuses the emulator flag emcmake would set. Built for size: the module is
# downloaded by every player, and its ticks take a tenth of a millisecond.
emcmake cmake -S "$here" -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DKESTRIMO_WEB_DEPS="$web/deps/prefix" -DKESTRIMO_NATIVE_BUILD="$here/build" \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=node;--no-experimental-fetch" >/dev/null
cmake --build "$web"

[[ "${1:-}" == "--build-only" ]] && exit 0
exec node "$here/web/serve.mjs" "$web/web/site" "${KESTRIMO_WEB_PORT:-8080}"
