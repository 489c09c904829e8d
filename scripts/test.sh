#!/usr/bin/env bash
# Sets everything up, builds and runs every test. Window tests run on Qt's
# offscreen platform, sound tests on SDL's dummy driver; the settings of the
# user are never touched.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
KEL_WERROR=ON bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
export SDL_AUDIODRIVER=dummy
export XDG_CONFIG_HOME="$(mktemp -d)"
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
ctest --test-dir build --output-on-failure -j "$(nproc)"
