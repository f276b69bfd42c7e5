#!/usr/bin/env bash
# Builds the release configuration (incrementally) and starts the game.
# Arguments are passed to the game. Without a display the built-in headless demo runs instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
[ -f build/release/CMakeCache.txt ] || cmake --preset release
# Only the game and its content: the tests and benchmarks are built by scripts/test.sh.
cmake --build --preset release -j "$jobs" --target holdout content
game=build/release/holdout
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [[ " $* " != *" --headless "* ]]; then
  echo "play: no display found (DISPLAY and WAYLAND_DISPLAY are empty); running the headless demo instead."
  exec "$game" --headless --demo "$@"
fi
exec "$game" "$@"
