#!/usr/bin/env bash
# A scratch PostgreSQL cluster for the portal's tests, from Debian's
# postgresql package: its own data folder and socket folder, no TCP port,
# trust for local connections, fsync on (the tests kill things and count
# what survived). PostgreSQL refuses to run as root: as root, the server
# runs as the postgres user.
# Usage: postgres_cluster.sh start|stop FOLDER
set -euo pipefail
cmd=$1 dir=$2
bin=$(pg_config --bindir 2>/dev/null || true)
if [[ ! -x "$bin/initdb" ]]; then
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
fi
[[ -x "$bin/initdb" ]] || { echo "postgres_cluster: no PostgreSQL server found (Debian package postgresql)"; exit 1; }
as_server=()
if [[ $(id -u) -eq 0 ]]; then
  id postgres >/dev/null 2>&1 || { echo "postgres_cluster: as root, the postgres user is needed"; exit 1; }
  as_server=(runuser -u postgres --)
fi

stop() {
  if [[ -f "$dir/data/postmaster.pid" ]]; then
    "${as_server[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "$cmd" in
start)
  stop
  mkdir -p "$dir"
  chmod 755 "$dir"
  [[ ${#as_server[@]} -eq 0 ]] || chown postgres: "$dir"
  "${as_server[@]}" "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --no-sync >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log"; exit 1; }
  "${as_server[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-k $dir -c listen_addresses= -c max_connections=200 -c fsync=on" start >/dev/null ||
    { cat "$dir/server.log"; exit 1; }
  echo "postgres_cluster: running, socket in $dir"
  ;;
stop) stop ;;
*) echo "usage: postgres_cluster.sh start|stop FOLDER"; exit 2 ;;
esac
