#!/usr/bin/env bash
# Long headless play: scripts/soak.sh GAME MINUTES
# GAME is a game folder, or "demo" for the bundled demo game. The release build
# plays MINUTES x 3600 frames of a test play on the virtual clock (as fast as
# the machine allows) with the seeded random input of scripts/soak-input.py
# (walks, talks, the menu, the debug screen, saves, F12 and loads; fights where
# the game has them), on a copy of the game, its resident memory noted in the
# trace every 3600 frames (--memory-every; --no-shut-down keeps the random
# keys from choosing the title's shut-down). It fails on an error (an exit
# status, a failure or error told on standard error, a game that ends before
# its frames) or on a growth of more than 5 MB over the first sample. The same
# play under AddressSanitizer (build/debug) checks for reports only: its
# quarantine makes its memory figures meaningless. SOAK_SEED (default 1) chooses another input.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: scripts/soak.sh GAME MINUTES"
game=${1:?$usage}
minutes=${2:?$usage}
seed=${SOAK_SEED:-1}
frames=$((minutes * 3600))
sample=3600
limit_kb=5120

bash "$here/scripts/build.sh" release veldra veldra-tool demo >/dev/null
bash "$here/scripts/build.sh" debug veldra >/dev/null
[ "$game" = demo ] && game=$here/build/release/demo
[ -d "$game" ] || { echo "soak: no game folder $game" >&2; exit 2; }
game=$(cd "$game" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
database=$(find "$game/" -maxdepth 1 -iname VELDRA.ldb | head -n 1)
"$here/build/release/tools/veldra-tool" dump "$database" >"$work/database.json"
python3 "$here/scripts/soak-input.py" "$frames" "$seed" "$work/database.json" >"$work/input.txt"
mkdir -p "$work/rtp"  # a game that needs a runtime package gets an empty one, unless one is set

# play BUILD: the run on a fresh copy of the game; its status in $status.
play() {
  local build=$1
  rm -rf "$work/game" "$work/home"
  cp -r "$game" "$work/game"
  touch "$work/copied"
  mkdir -p "$work/home"
  set +e
  env XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" VELDRA_RTP="${VELDRA_RTP:-$work/rtp}" \
    "$here/build/$build/src/veldra" --headless --seed "$seed" --game "$work/game" --frames "$frames" \
    --input "$work/input.txt" --trace "$work/$build.trace" --memory-every "$sample" --no-shut-down TestPlay \
    >"$work/$build.out" 2>&1
  status=$?
  set -e
}

failed=0
fail() {
  echo "soak: FAILED: $*"
  failed=1
}

name=$(basename "$game")
play release
played=$(grep -vc ' note=' "$work/release.trace" || true)
[ "$status" -eq 0 ] || fail "$name ended with status $status"
[ "$played" -eq "$frames" ] || fail "$name played $played frames of $frames"
# What a game lacks (a picture, a slot) is told on standard error and is no
# error of the program; a save or load that failed, or any error, is.
if grep -qiE 'failed|error|assertion' "$work/release.out"; then
  fail "$name reported errors:"
  grep -iE 'failed|error|assertion' "$work/release.out" | sort | uniq -c | head -n 20
fi
told=$(wc -l <"$work/release.out")
[ "$told" -eq 0 ] || echo "$name: $told lines on standard error about the game's files ($(sort -u "$work/release.out" | wc -l) different)"
# The scenes the play went through, and the memory.
awk -v name="$name" -v limit="$limit_kb" '
  / note=rss=/ {
    sub(/.* note=rss=/, "")
    kb = $0 + 0
    if (samples++ == 0) first = kb
    if (kb > most) most = kb
    last = kb
    all = all " " kb
    next
  }
  / note=/ { next }
  {
    for (i = 1; i <= NF; ++i) if ($i ~ /^scene=/) scene = substr($i, 7) + 0
    frames[scene]++
    if (scene != previous) {
      visits[scene]++
      if (scene == 5) from = previous
      if (previous == 5 && from == 6 && scene == 0) loads++
      if (scene == 5 && previous != 6) saves++
    }
    previous = scene
  }
  END {
    printf "%s: frames on the map %d, in the menu %d (%d visits), in battle %d (%d battles), " \
           "on the title %d, in the debug screen %d; %d visits to save, %d loads\n",
           name, frames[0], frames[1], visits[1], frames[2], visits[2], frames[6], frames[8], saves, loads + 0
    growth = most - first
    printf "%s: resident memory in kB over %d samples: first %d, last %d, most %d, growth %d (limit %d)\n",
           name, samples, first, last, most, growth, limit
    printf "%s: the samples:%s\n", name, all
    if (samples == 0 || growth > limit) exit 1
  }' "$work/release.trace" || fail "$name: no memory samples, or it grew by more than $limit_kb kB"
saved=$(find "$work/game" "$work/home" -iname 'save*.lsd' -newer "$work/copied" | wc -l)
echo "$name: $saved slots written"

# Under AddressSanitizer: the same play, only its reports count.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
play debug
played=$(grep -vc ' note=' "$work/debug.trace" || true)
reports='Sanitizer|runtime error|failed|error|assertion'
if [ "$status" -ne 0 ] || [ "$played" -ne "$frames" ] || grep -qiE "$reports" "$work/debug.out"; then
  fail "$name under AddressSanitizer: status $status, $played frames of $frames"
  grep -iE "$reports" "$work/debug.out" | head -n 20 || true
else
  echo "$name under AddressSanitizer: $frames frames, no report"
fi
exit "$failed"
