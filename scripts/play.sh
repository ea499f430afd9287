#!/usr/bin/env bash
# Sets up, builds the game alone (the tests and benchmarks wait for the test
# command) and starts it.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh" --target kestrimo
exec "$here/build/launcher/kestrimo"
