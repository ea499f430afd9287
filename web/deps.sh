#!/usr/bin/env bash
# Builds zlib and mpg123 for WebAssembly from Debian's own source packages,
# into DIR/deps/prefix (lib/, include/), and LAME, which only the sound
# tests use to make their MP3 fixtures. Emscripten's library ports download
# from hosts these machines cannot reach, so the web build uses the same
# sources Debian builds the native libraries from.
#
# The sources are fetched with apt-get through a sources list and state
# folders of this build folder only (a deb-src line for the release this
# system runs): nothing outside DIR is changed. apt checks each file against
# the release's signed index; mpg123's upstream signature file is missing
# from the archive, so its package is unpacked without dpkg-source's own
# signature check. Quick when both are built already.
set -euo pipefail
dir=$(realpath -m "${1:?usage: deps.sh BUILD_DIR}")
deps="$dir/deps"
prefix="$deps/prefix"
stamp="$prefix/.built"
recipe_hash=$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-16)
if [[ -f "$stamp" && "$(cat "$stamp")" == "$recipe_hash" ]]; then exit 0; fi

# emcc's JavaScript optimiser finds Debian's acorn through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

rm -rf "$deps"
mkdir -p "$deps/apt/lists/partial" "$deps/apt/cache/archives/partial" "$deps/src" "$prefix"
. /etc/os-release
mirror=${KESTRIMO_DEBIAN_MIRROR:-http://deb.debian.org/debian}
echo "deb-src $mirror $VERSION_CODENAME main" >"$deps/apt/sources.list"
apt=(apt-get -q -o "Dir::Etc::SourceList=$deps/apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent
  -o "Dir::State::Lists=$deps/apt/lists" -o "Dir::Cache=$deps/apt/cache" -o Debug::NoLocking=1
  -o "APT::Sandbox::User=$(id -un)")
# (apt's own sandbox user could not write into this folder.)
packages=(zlib mpg123 lame)
echo "web deps: fetching the Debian sources of ${packages[*]}"
"${apt[@]}" update >"$deps/apt.log" 2>&1 || { cat "$deps/apt.log"; exit 1; }
cd "$deps/src"
for pkg in "${packages[@]}"; do
  # apt-get source stops on the missing signature file after fetching the
  # rest; what matters is that the .dsc and the tarballs it names are here.
  "${apt[@]}" source --download-only "$pkg" >>"$deps/apt.log" 2>&1 || true
  dsc=$(ls "$pkg"_*.dsc 2>/dev/null | head -1)
  [[ -n "$dsc" ]] || { cat "$deps/apt.log"; echo "web deps: no source package for $pkg" >&2; exit 1; }
  dpkg-source --no-check -x "$dsc" "$pkg" >>"$deps/apt.log" 2>&1
done

flags="-O2 -fwasm-exceptions"
build_zlib() {
  cd zlib && CFLAGS="$flags" emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j"$jobs" libz.a && emmake make install
}
# The library only, with the generic floating-point decoder; its tables
# computed when it starts rather than carried (a tenth of the module), and
# without what the player never asks for (the equalizer, 32-bit output,
# messages). Every layer it reads natively it reads here, so a hostile
# movie's odd stream decodes as it does natively.
build_mpg123() {
  cd mpg123 && CFLAGS="$flags" emconfigure ./configure --host=wasm32-unknown-linux --prefix="$prefix" \
    --disable-shared --enable-static --with-cpu=generic_fpu --disable-modules --disable-network \
    --with-audio=dummy --disable-dependency-tracking --disable-equalizer --disable-32bit --disable-messages \
    --disable-feature_report --enable-runtime-tables &&
    emmake make -j"$jobs" src/libmpg123/libmpg123.la &&
    emmake make install-includeHEADERS install-nodist_includeHEADERS &&
    cp src/libmpg123/.libs/libmpg123.a "$prefix/lib/"
}
# The encoder the sound tests make their MP3 fixtures with.
build_lame() {
  cd lame && CFLAGS="$flags" emconfigure ./configure --host=wasm32-unknown-linux --prefix="$prefix" \
    --disable-shared --enable-static --disable-frontend --disable-decoder --disable-dependency-tracking &&
    emmake make -j"$jobs" -C libmp3lame && mkdir -p "$prefix/include/lame" &&
    cp include/lame.h "$prefix/include/lame/" && cp libmp3lame/.libs/libmp3lame.a "$prefix/lib/"
}
# Each configure runs emcc many times, one after another: the three side by
# side take about as long as the slowest.
echo "web deps: building ${packages[*]}"
pids=()
for pkg in "${packages[@]}"; do
  (build_"$pkg") >"$deps/$pkg.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || { tail -30 "$deps/${packages[$i]}.log"; echo "web deps: ${packages[$i]} failed" >&2; failed=1; }
done
((failed == 0)) || exit 1

echo "$recipe_hash" >"$stamp"
