#!/usr/bin/env bash
# Renders the main window to docs/face.png (as start-up leaves it: the clock),
# docs/face-all.png (every figure shown) and docs/game.png (a game in
# progress), without a display.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$raiz/build}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$raiz" -B "$build" -G Ninja
fi
cmake --build "$build" --target kel_screenshot
mkdir -p "$raiz/docs"
# kel_screenshot keeps its settings in a temporary folder of its own.
export QT_QPA_PLATFORM=offscreen
"$build/kel_screenshot" "$raiz/docs/face.png"
"$build/kel_screenshot" "$raiz/docs/face-all.png" --all
"$build/kel_screenshot" "$raiz/docs/game.png" --game
echo "wrote $raiz/docs/face.png, $raiz/docs/face-all.png and $raiz/docs/game.png"
