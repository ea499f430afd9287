#!/usr/bin/env bash
# The Debian package: made by CPack from the build, lint-clean (no lintian
# error), its metainfo valid for AppStream, unpacked into a scratch root with
# dpkg -x, its program stripped, and started from there offscreen until its
# title screen shows.
# package_check.sh <build dir> <scratch dir>
set -euo pipefail
build=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" > "$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/kestrimo_*.deb)

# Lintian refuses to judge a package as root only with a warning on stderr.
lintian --fail-on error "$deb" 2> >(grep -v 'root privileges' >&2)

root=$scratch/root
dpkg -x "$deb" "$root"
program=$root/usr/games/kestrimo
for f in "$program" "$root/usr/share/applications/org.kestrimo.Kestrimo.desktop" \
  "$root/usr/share/icons/hicolor/256x256/apps/kestrimo.png" \
  "$root/usr/share/metainfo/org.kestrimo.Kestrimo.metainfo.xml"; do
  [[ -f $f ]] || { echo "not in the package: ${f#"$root"}"; exit 1; }
done
appstreamcli validate --no-net "$root/usr/share/metainfo/org.kestrimo.Kestrimo.metainfo.xml"

if readelf -S "$program" | grep -Eq '\.(symtab|debug_info)'; then
  echo "the installed program is not stripped"
  exit 1
fi

# Started from the unpacked root with a home of its own: it reaches the title.
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/config XDG_CACHE_HOME=$scratch/home/cache \
  XDG_DATA_HOME=$scratch/home/data QT_QPA_PLATFORM=offscreen KESTRIMO_STARTUP_TRACE=1
mkdir -p "$HOME"
"$program" --version | grep -q '^kestrimo '
"$program" 2> "$scratch/run.log" &
pid=$!
for _ in $(seq 1 300); do
  grep -q '^kestrimo-startup title ' "$scratch/run.log" && break
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.1
done
kill "$pid" 2> /dev/null || true
wait "$pid" 2> /dev/null || true
if ! grep -q '^kestrimo-startup title ' "$scratch/run.log"; then
  echo "the installed program did not reach its title:"
  cat "$scratch/run.log"
  exit 1
fi
echo "package $(basename "$deb"): lint-clean, valid metainfo, installs, starts to its title"
