#!/usr/bin/env bash
# Renders the main window to docs/face.png (as start-up leaves it) and
# docs/face-all.png (every figure shown), without a display.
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
echo "wrote $raiz/docs/face.png and $raiz/docs/face-all.png"
