#!/usr/bin/env bash
# Installs every Debian package that building, playing and testing Holdout needs.
# Does nothing when everything is present; refreshes the package lists only when
# something is missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config ccache
  # runtime libraries and the font
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libvorbis-dev fonts-dejavu-core
  # content baking: art, sound effects, music
  librsvg2-bin fluidsynth fluid-soundfont-gm sox libsox-fmt-all vorbis-tools
  # tests and benchmarks; mono reads and writes save files the way a .NET writer does
  libgtest-dev libgmock-dev libbenchmark-dev mono-runtime mono-mcs
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo=(sudo -n)
elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
  sudo=(sudo)
else
  echo "deps: these packages are missing and I cannot install them (not root, no usable sudo):" >&2
  echo "      ${missing[*]}" >&2
  echo "      install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
