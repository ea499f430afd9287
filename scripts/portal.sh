#!/usr/bin/env bash
# Sets up, builds the score portal alone and starts it: by default on
# 127.0.0.1:8000 with an SQLite file in the user's data folder
# (~/.local/share/kestrimo/portal.db). Arguments go to the program
# (kestrimo-portal --help), for instance --web FOLDER to serve the web build
# at /play/, or --db postgresql://... for a shared database.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh" --target kestrimo-portal
exec "$here/build/portal/kestrimo-portal" "$@"
