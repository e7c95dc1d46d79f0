#!/usr/bin/env bash
# Builds and runs one libFuzzer target: scripts/fuzz.sh TARGET [SECONDS]
# (TARGET is a file name of fuzz/ without .cpp, e.g. Png). The committed seeds of
# fuzz/corpus/TARGET/ are copied into a work folder, together with the real
# games' files of the target's kind when ../shared/fixtures/games/ is there, so
# the committed corpus never grows. Findings go to build/fuzz/findings/TARGET/.
# Set FUZZ_KEEP=DIR to keep the grown corpus in DIR. Exits non-zero on a finding.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS]}
seconds=${2:-60}
[ -f "$here/fuzz/$target.cpp" ] || { echo "fuzz: no target fuzz/$target.cpp" >&2; exit 2; }

bash "$here/scripts/build.sh" fuzz "fuzz_$target" >/dev/null

work=${FUZZ_KEEP:-$(mktemp -d)}
[ -n "${FUZZ_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
mkdir -p "$work"
[ -d "$here/fuzz/corpus/$target" ] && cp -r "$here/fuzz/corpus/$target/." "$work/"

# Real files seed the run only, never the committed corpus.
games="$here/../shared/fixtures/games"
case "$target" in
  Png | PngExtra) pattern='*.png' ;;
  Xyz) pattern='*.xyz' ;;
  Bmp) pattern='*.bmp' ;;
  Database) pattern='*.ldb' ;;
  MapTree) pattern='*.lmt' ;;
  MapUnit | Play) pattern='*.lmu' ;;
  SaveHeader | SaveFile | SaveScenes) pattern='*.lsd' ;;
  Ini) pattern='*.ini' ;;
  Midi) pattern='*.mid' ;;
  Wave) pattern='*.wav' ;;
  Mp3) pattern='*.mp3' ;;
  Ogg) pattern='*.ogg' ;;
  Movie) pattern='*.avi' ;;
  *) pattern='' ;;
esac
if [ -n "$pattern" ] && [ -d "$games" ]; then
  n=0
  while IFS= read -r -d '' f; do
    cp "$f" "$work/fixture-$n-$(basename "$f")"
    n=$((n + 1))
  done < <(find "$games" -type f -iname "$pattern" -size -1024k -print0)
fi

findings="$here/build/fuzz/findings/$target"
mkdir -p "$findings"
# Each input within 10 seconds and 64 MB for any one allocation; the process
# as a whole (sanitizers' shadow memory included) within 2 GB.
# Not exec: the work folder is removed on exit.
"$here/build/fuzz/fuzz/fuzz_$target" "$work" \
  -dict="$here/fuzz/fuzz.dict" \
  -max_total_time="$seconds" \
  -timeout=10 \
  -malloc_limit_mb=64 \
  -rss_limit_mb=2048 \
  -max_len=65536 \
  -print_final_stats=1 \
  -artifact_prefix="$findings/" \
  ${FUZZ_JOBS:+-fork="$FUZZ_JOBS"}
