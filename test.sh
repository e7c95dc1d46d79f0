#!/usr/bin/env bash
# Sets up, builds and runs every test: ./test.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh" release
cd "$here/build/release"
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 600
