#!/usr/bin/env bash
# The real program in a real window, as a player runs it: `kestrimo` under
# Xvfb (with openbox, when installed, as the window manager), on the title
# left alone and on a match (the recorded won game, replayed). For each,
# over SECONDS after a settling start: the process's share of one core
# (every thread), its resident memory, and from its tick trace whether every
# tick was presented once and the intervals between frames; with
# python3-xlib, the intervals the X server itself received too.
# Given a second program, both run at once, each on its own display, so the
# two are measured side by side under the same load.
#   bench/program_window.sh [SECONDS] [PROGRAM] [OTHER_PROGRAM]
#   (defaults: 20, ./build/launcher/kestrimo)
# Sound goes to whatever PulseAudio server the environment names, if any.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-20}
programs=("${2:-$here/build/launcher/kestrimo}")
[[ -n "${3:-}" ]] && programs+=("$3")
settle=3  # start-up and the fight call of the replay past
command -v Xvfb > /dev/null || { echo "program_window: needs Xvfb (Debian's xvfb)" >&2; exit 1; }
xframes=""
/usr/bin/python3 -c "import Xlib.ext.damage" 2> /dev/null && xframes="$here/bench/x_frames.py"

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# ticks: the share of one core and the resident MB of a process, from /proc.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
resident_mb() { awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

# The tick trace's figures over the measured span (monotonic ms from..to).
trace_summary() {
  local counts
  counts=$(awk -v from="$2" -v to="$3" -v out="$work/intervals" '
    /^#/ || NF != 6 || $3 < from || $3 > to { next }
    { n++; if ($6 > 1) shared++
      shown = ($4 == "-") ? $3 : $4
      if (last != "") { print shown - last > out; if (shown - last > 45) over++ }
      last = shown }
    END { printf "%d %d %d", n, n - shared, over }' "$1")
  read -r n once over <<< "$counts"
  sort -n "$work/intervals" | awk -v n="$n" -v once="$once" -v over="$over" '
    { v[NR] = $1 }
    END { printf "  frames: %d ticks, %d presented once; interval ms median %.1f p99 %.1f max %.1f, %d over 45 ms\n",
      n, once, v[int((NR + 1) / 2)], v[int(0.99 * (NR - 1) + 1.5)], v[NR], over }'
  rm -f "$work/intervals"
}

# run SCENE: every program at once, each on a display of its own.
run() {
  local scene=$1 i=0
  local -a app=() disp=() home=()
  for prog in "${programs[@]}"; do
    local d=$((90 + RANDOM % 400 + i)) h="$work/$scene-$i"
    mkdir -p "$h"
    Xvfb ":$d" -screen 0 1280x1024x24 > /dev/null 2>&1 &
    pids+=($!)
    sleep 1
    if command -v openbox > /dev/null; then
      DISPLAY=":$d" openbox > /dev/null 2>&1 &
      pids+=($!)
      sleep 0.5
    fi
    local -a args=()
    if [[ $scene == match ]]; then
      cp "$here/tests/game/replays/won_game.txt" "$h/replay.txt"
      args=(--replay "$h/replay.txt")
    fi
    DISPLAY=":$d" HOME="$h" XDG_CONFIG_HOME="$h" XDG_DATA_HOME="$h" KESTRIMO_TICK_TRACE="$h/ticks.txt" \
      "$prog" "${args[@]}" > "$h/stderr.txt" 2>&1 &
    app+=($!)
    pids+=($!)
    disp+=("$d")
    home+=("$h")
    i=$((i + 1))
  done
  sleep "$settle"
  local -a c0=() xs=()
  local t0 t1
  for j in "${!app[@]}"; do c0+=("$(cpu_ticks "${app[$j]}")"); done
  t0=$(awk '{ print $1 * 1000 }' /proc/uptime)
  if [[ -n $xframes ]]; then
    for j in "${!app[@]}"; do
      DISPLAY=":${disp[$j]}" /usr/bin/python3 "$xframes" kestrimo "$seconds" > "${home[$j]}/x.txt" 2>&1 &
      xs+=($!)
    done
  fi
  sleep "$seconds"
  [[ ${#xs[@]} -gt 0 ]] && wait "${xs[@]}" 2> /dev/null || true
  t1=$(awk '{ print $1 * 1000 }' /proc/uptime)
  local hz
  hz=$(getconf CLK_TCK)
  echo "$scene, ${seconds} s (load average $(cut -d' ' -f1-3 /proc/loadavg)):"
  for j in "${!app[@]}"; do
    local c1 rss
    c1=$(cpu_ticks "${app[$j]}")
    rss=$(resident_mb "${app[$j]}")
    awk -v p="${programs[$j]}" -v c="$((c1 - c0[j]))" -v hz="$hz" -v ms="$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')" -v r="$rss" \
      'BEGIN { printf "%s: cpu %.2f%% of one core, resident %s MB\n", p, 100 * c / hz / (ms / 1000), r }'
    # The trace's clock is the monotonic one; the span is taken from the
    # trace itself: its last SECONDS.
    if [[ -s "${home[$j]}/ticks.txt" ]]; then
      local end
      end=$(awk '!/^#/ && NF == 6 { t = $3 } END { print t }' "${home[$j]}/ticks.txt")
      trace_summary "${home[$j]}/ticks.txt" "$(awk -v e="$end" -v s="$seconds" 'BEGIN { print e - s * 1000 }')" "$end"
    else
      echo "  no tick trace (a program without one)"
    fi
    [[ -s "${home[$j]}/x.txt" ]] && cat "${home[$j]}/x.txt"
    kill "${app[$j]}" 2> /dev/null || true
  done
  for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done
  wait 2> /dev/null || true
  pids=()
}

run title
run match
