#!/usr/bin/env bash
# Runs the given tests of a test program as an unprivileged user, so checks
# that rely on folder permissions bind even when the suite runs as root
# (root writes into any folder). Fails when a selected test fails or skips,
# or when the filter selects nothing.
# Usage: as_unprivileged.sh TEST_PROGRAM GTEST_FILTER
set -euo pipefail
program=$1 filter=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
cp "$program" "$work/tests"
run=("$work/tests")
if [[ $(id -u) -eq 0 ]]; then
  # The build folder may not be open to other users: run a copy from a
  # folder that is.
  chown -R 65534:65534 "$work"
  chmod 755 "$work"
  run=(setpriv --reuid=65534 --regid=65534 --clear-groups "$work/tests")
fi
cd "$work"
out=$(HOME="$work/tmp" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/tmp" \
      "${run[@]}" --gtest_filter="$filter" 2>&1) || { echo "$out"; exit 1; }
echo "$out"
grep -q '^\[  PASSED  \] [1-9]' <<<"$out" || { echo "no test ran"; exit 1; }
! grep -q '^\[  SKIPPED \]' <<<"$out" || { echo "a test skipped"; exit 1; }
