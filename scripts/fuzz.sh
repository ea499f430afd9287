#!/usr/bin/env bash
# Builds the fuzz targets (clang and libFuzzer, in ./build-fuzz) and runs one
# for a given time on its corpus, started from seeds the writer makes.
# Usage: scripts/fuzz.sh reader|play|mp3|form_reply|replay SECONDS [libFuzzer options]
# A crash, a leak, a hang (over 10 s) or an input needing over 1 GB is saved
# under build-fuzz/findings/TARGET/ and ends the run with its report.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if (($# < 2)); then
  echo "usage: scripts/fuzz.sh reader|play|mp3|form_reply|replay SECONDS [libFuzzer options]" >&2
  exit 2
fi
target=$1 seconds=$2
shift 2
case "$target" in reader|play|mp3|form_reply|replay) ;; *) echo "unknown target: $target" >&2; exit 2;; esac

"$here/scripts/setup.sh" --packages-only
# The fuzz build tree (clang, -DKESTRIMO_FUZZ=ON) is the "fuzz" preset of
# CMakePresets.json.
build="$here/build-fuzz"
cd "$here"
[[ -f "$build/build.ninja" ]] || cmake --preset fuzz
cmake --build --preset fuzz --target "fuzz_$target" fuzz_seeds
seeds="$build/seeds"
[[ -d "$seeds/$target" ]] || "$build/fuzz/fuzz_seeds" "$seeds" "$here"
corpus="$build/corpus/$target"
findings="$build/findings/$target"
mkdir -p "$corpus" "$findings"
# With -jobs, libFuzzer writes a log per job (fuzz-N.log) where it runs.
cd "$build"
exec "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -max_len=16384 \
  -artifact_prefix="$findings/" -print_final_stats=1 "$@" "$corpus" "$seeds/$target"
