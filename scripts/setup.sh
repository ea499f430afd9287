#!/usr/bin/env bash
# Installs whatever Debian packages of scripts/packages.txt are missing, then
# configures and builds the project in ./build. Quick when nothing changed.
# With --packages-only it stops after the packages; with --target NAME it
# builds only NAME and what NAME needs.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done < "$here/scripts/packages.txt"

if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  # Through env: sudo drops the caller's environment, so a variable set in
  # front of sudo would not reach apt-get and debconf could stop to ask.
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[[ "${1:-}" == "--packages-only" ]] && exit 0

# The build tree is the "plain" preset of CMakePresets.json (build/).
cd "$here"
[[ -f build/build.ninja ]] || cmake --preset plain
if [[ "${1:-}" == "--target" ]]; then
  cmake --build --preset plain --target "$2"
else
  cmake --build --preset plain
fi
