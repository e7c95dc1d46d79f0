#!/usr/bin/env bash
# Timed runs: veldra paced on the real clock with SDL's dummy video driver (no
# window); prints the share of one core the frame loop uses, the median of
# three runs of SECONDS (default 30) each. Start-up and shut-down are measured
# by one-frame runs and taken out.
# Usage: scripts/measure-idle-cpu.sh GAME_FOLDER [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
game=${1:?usage: scripts/measure-idle-cpu.sh GAME_FOLDER [SECONDS]}
seconds=${2:-30}
bash "$here/scripts/build.sh" release veldra >/dev/null
rtp=$(mktemp -d)
trap 'rm -rf "$rtp"' EXIT
cpu() {  # frames -> "cpu_seconds wall_seconds"
  SDL_VIDEODRIVER=dummy VELDRA_RTP=${VELDRA_RTP:-$rtp} /usr/bin/time -f "%U %S %e" -o "$rtp/time" \
    "$here/build/release/src/veldra" --game "$game" --frames "$1" >/dev/null 2>&1
  awk '{ printf "%f %f", $1 + $2, $3 }' "$rtp/time"
}
median() { sort -g | sed -n 2p; }
for run in 1 2 3; do
  read -r c1 w1 <<<"$(cpu 1)"
  read -r c w <<<"$(cpu $((seconds * 60)))"
  echo "$c1" >>"$rtp/startup"
  awk -v c1="$c1" -v w1="$w1" -v c="$c" -v w="$w" 'BEGIN { printf "%f\n", 100 * (c - c1) / (w - w1) }' >>"$rtp/loop"
  echo "run $run: $c s of CPU in $w s; start-up and shut-down $c1 s" >&2
done
printf 'start-up and shut-down: %.2f s of CPU\n' "$(median <"$rtp/startup")"
printf 'frame loop: %.2f %% of one core\n' "$(median <"$rtp/loop")"
