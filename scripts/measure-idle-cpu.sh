#!/usr/bin/env bash
# Timed run: veldra paced on the real clock with SDL's dummy video driver (no
# window) for 10 seconds; prints the share of one core the frame loop uses.
# Start-up and shut-down are measured by a one-frame run and taken out.
# Usage: scripts/measure-idle-cpu.sh GAME_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
game=${1:?usage: scripts/measure-idle-cpu.sh GAME_FOLDER}
bash "$here/scripts/build.sh" release veldra >/dev/null
rtp=$(mktemp -d)
trap 'rm -rf "$rtp"' EXIT
cpu() {  # frames -> "cpu_seconds wall_seconds"
  SDL_VIDEODRIVER=dummy VELDRA_RTP=${VELDRA_RTP:-$rtp} /usr/bin/time -f "%U %S %e" -o "$rtp/time" \
    "$here/build/release/src/veldra" --game "$game" --frames "$1" >/dev/null 2>&1
  awk '{ printf "%f %f", $1 + $2, $3 }' "$rtp/time"
}
read -r c1 w1 <<<"$(cpu 1)"
read -r c600 w600 <<<"$(cpu 600)"
awk -v c1="$c1" -v w1="$w1" -v c="$c600" -v w="$w600" 'BEGIN {
  printf "whole run: %.2f s of CPU in %.2f s (%.1f %% of one core)\n", c, w, 100 * c / w
  printf "start-up and shut-down: %.2f s of CPU\n", c1
  printf "frame loop: %.1f %% of one core\n", 100 * (c - c1) / (w - w1) }'
