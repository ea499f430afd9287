#!/usr/bin/env bash
# Sets up, builds the score portal alone and starts it: by default on
# 127.0.0.1:8000 with an SQLite file in the user's data folder
# (~/.local/share/kestrimo/portal.db), serving the web build at /play/ when
# it is built (bash scripts/web.sh --build-only). Arguments go to the
# program (kestrimo-portal --help), for instance --web FOLDER for another
# web build, or --db postgresql://... for a shared database.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh" --target kestrimo-portal
web=()
site="$here/build-web/web/site"
if [[ " $* " != *" --web "* && -f "$site/index.html" ]]; then web=(--web "$site"); fi
exec "$here/build/portal/kestrimo-portal" "${web[@]}" "$@"
