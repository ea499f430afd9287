#!/usr/bin/env bash
# Builds the game for a web browser: the same player core and game compiled
# to WebAssembly in ./build-web, with the movie of the native build in
# ./build. Installs what is missing first (as setup.sh does) and builds zlib
# and mpg123 for wasm from Debian's sources into build-web.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh"

web="$here/build-web"
bash "$here/web/deps.sh" "$web"
# emcc's JavaScript optimiser finds Debian's acorn through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
if [[ ! -f "$web/build.ninja" ]]; then
  # Node 20 loads emcc's output only without its experimental fetch, and
  # refuses the emulator flag emcmake would set.
  emcmake cmake -S "$here" -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKESTRIMO_WEB_DEPS="$web/deps/prefix" -DKESTRIMO_MOVIE_FILE="$here/build/assets/tavrun.swf" \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=node;--no-experimental-fetch"
fi
cmake --build "$web"
