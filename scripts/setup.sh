#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing veldra need.
# Idempotent: installs only what is missing, and refreshes the package lists first.
set -euo pipefail

packages=(
  # toolchain (Python runs the demo game's build scripts)
  cmake ninja-build g++ clang pkg-config python3
  # libraries
  libsdl2-dev zlib1g-dev libfluidsynth-dev libmpg123-dev libfreetype-dev nlohmann-json3-dev
  # Ogg Vorbis and Opus music and sounds (compatibility extensions)
  libvorbis-dev libopusfile-dev
  # movies (AVI and MPEG) decoded through FFmpeg's libraries
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev
  # code pages of other languages: their judgement, and 12-dot fonts for Chinese, Korean, Latin, Cyrillic, Greek
  libuchardet-dev xfonts-wqy xfonts-baekmuk xfonts-base
  # General MIDI sound font for music synthesis
  timgm6mb-soundfont
  # 12-dot Japanese bitmap fonts standing in for the game fonts
  xfonts-shinonome
  # libFuzzer, for the fuzz targets
  libclang-rt-14-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
  # SHA-256 for veldra-tool
  nettle-dev
  # running with a window without a desktop (screenshots, timed runs)
  xvfb
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "setup: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
