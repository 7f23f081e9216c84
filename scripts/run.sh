#!/usr/bin/env bash
# Installs what is missing, builds, and runs the saver (default switch /s).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" release
exec "$root/build/release/app/Zolen.scr" "${@:-/s}"
