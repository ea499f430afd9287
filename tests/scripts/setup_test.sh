#!/usr/bin/env bash
# Runs scripts/setup.sh against stand-in commands, as root and as a user with
# sudo, with every package missing; the stand-in sudo drops the caller's
# environment as the real one does. Either way apt-get must be told to
# install non-interactively, and the build must follow.
# Usage: setup_test.sh SOURCE_DIR
set -euo pipefail
src=$1
# Only what setup.sh sets may reach apt-get.
unset DEBIAN_FRONTEND
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/repo/scripts" "$work/bin"
cp "$src/scripts/setup.sh" "$src/scripts/packages.txt" "$work/repo/scripts/"

stub() { printf '#!/usr/bin/env bash\n%s\n' "$2" >"$work/bin/$1"; chmod +x "$work/bin/$1"; }
stub dpkg-query 'exit 1'
stub sudo 'echo sudo >>"$LOG"; exec env -i PATH="$PATH" LOG="$LOG" "$@"'
stub apt-get 'echo "apt-get $1 frontend=${DEBIAN_FRONTEND:-unset}" >>"$LOG"'
stub cmake 'echo "cmake $*" >>"$LOG"'

for uid in 1000 0; do
  stub id "echo $uid"
  log="$work/log.$uid"
  LOG="$log" PATH="$work/bin:$PATH" bash "$work/repo/scripts/setup.sh" >/dev/null
  echo "as uid $uid:"; cat "$log"
  fail() { echo "as uid $uid: $1"; exit 1; }
  if [[ $uid -eq 0 ]]; then
    ! grep -qx sudo "$log" || fail "root should not go through sudo"
  else
    grep -qx sudo "$log" || fail "a user should go through sudo"
  fi
  grep -qx 'apt-get update frontend=.*' "$log" || fail "apt-get update did not run"
  grep -qx 'apt-get install frontend=noninteractive' "$log" ||
    fail "apt-get install did not get DEBIAN_FRONTEND=noninteractive"
  grep -q '^cmake --build ' "$log" || fail "the build did not run"
done
