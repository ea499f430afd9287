#!/usr/bin/env bash
# The program's resident memory as a player meets it: `kestrimo` started
# headless on a recorded won game whose play begins after 15 s on the title,
# sampled every second. Prints each sample (VmRSS, of which file-backed and
# anonymous, in MB), then the title's and the match's median and peak.
# bench/program_memory.sh [SECONDS] [BUILD_DIR]   (defaults: 60, ./build)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
build=${2:-$here/build}
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

# The won game, each tick 450 later (15 s at 30 ticks a second).
awk '/^[0-9]/ { $1 = $1 + 450 } { print }' "$here/tests/game/replays/won_game.txt" > "$work/replay.txt"
HOME="$work" XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=offscreen \
  "$build/launcher/kestrimo" --replay "$work/replay.txt" > /dev/null 2>&1 &
pid=$!

for ((s = 1; s <= seconds; s++)); do
  sleep 1
  [[ -r /proc/$pid/status ]] || { echo "kestrimo ended after $s s" >&2; exit 1; }
  awk -v s="$s" '/^VmRSS/ { r = $2 } /^RssAnon/ { a = $2 } /^RssFile/ { f = $2 }
    END { printf "%3d s  %6.1f MB  (file %5.1f, anonymous %5.1f)\n", s, r / 1024, f / 1024, a / 1024 }' \
    "/proc/$pid/status"
done | tee "$work/samples.txt"

# The title until 15 s, the match from 20 s (the fight call and the first
# exchanges past).
summary() {
  sort -n | awk -v what="$1" '{ v[NR] = $1 } END { if (NR) printf "%s: median %.1f MB, peak %.1f MB over %d s\n", what, v[int((NR + 1) / 2)], v[NR], NR }'
}
awk '$1 >= 3 && $1 <= 15 { print $3 }' "$work/samples.txt" | summary "title"
awk '$1 >= 20 { print $3 }' "$work/samples.txt" | summary "match"
