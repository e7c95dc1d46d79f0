#!/usr/bin/env bash
# Sets up, builds and plays: ./run.sh [GAME_FOLDER] [options]
# With no game folder the bundled demo game is played. Options: ./run.sh --help
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh" release veldra demo >/dev/null
args=()
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  args=(--game "$1")
  shift
fi
exec "$here/build/release/src/veldra" "${args[@]}" "$@"
