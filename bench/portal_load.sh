#!/usr/bin/env bash
# The portal under a load of score posts on loopback (the per-address
# limits lifted: the whole load comes from 127.0.0.1): one portal on SQLite,
# one on PostgreSQL, then three on one PostgreSQL (posts spread over them,
# their boards compared after). PostgreSQL is a scratch cluster of Debian's
# server, started and stopped here. Each run is bounded: RATE posts a second
# for SECONDS seconds (at most 60).
# Usage: bench/portal_load.sh [RATE=2500] [SECONDS=10]   (after the build)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$here/build"
rate=${1:-2500} seconds=${2:-10}
work=$(mktemp -d /tmp/kestrimo-portal-load-XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  bash "$here/tests/portal/postgres_cluster.sh" stop "$work/pg" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# Starts a portal on DB; sets $port.
start_portal() {
  local log="$work/portal-${#pids[@]}.log"
  "$build/portal/kestrimo-portal" --listen 127.0.0.1:0 --db "$1" --rate post=off --connections-per-address 100000 --threads 2 >"$log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    port=$(grep -o 'serving http://127.0.0.1:[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    [[ -n "$port" ]] && return 0
    sleep 0.1
  done
  cat "$log"
  return 1
}
stop_portals() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  pids=()
}
# A second of warming up (the store's first pages, the first connections),
# then the run measured.
load() {
  "$build/bench/portal_load" --ports "$1" --rate "$rate" --seconds 1 >/dev/null
  "$build/bench/portal_load" --ports "$1" --rate "$rate" --seconds "$seconds"
}

echo "== SQLite, one portal"
start_portal "sqlite:$work/scores.db"
load "$port"
stop_portals

bash "$here/tests/portal/postgres_cluster.sh" start "$work/pg" >/dev/null
psql "postgresql:///postgres?host=$work/pg&user=postgres" -qc "CREATE DATABASE one" -c "CREATE DATABASE three"

echo "== PostgreSQL, one portal"
start_portal "postgresql:///one?host=$work/pg&user=postgres"
load "$port"
stop_portals

echo "== PostgreSQL, three portals on one database"
ports=()
for _ in 1 2 3; do
  start_portal "postgresql:///three?host=$work/pg&user=postgres"
  ports+=("$port")
done
load "$(IFS=,; echo "${ports[*]}")"
same=yes
first=$(curl -s "http://127.0.0.1:${ports[0]}/scores.json")
for p in "${ports[@]:1}"; do
  [[ "$(curl -s "http://127.0.0.1:$p/scores.json")" == "$first" ]] || same=no
done
echo "boards of the three portals the same: $same"
stop_portals
