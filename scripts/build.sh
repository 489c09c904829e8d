#!/usr/bin/env bash
# Configures and builds everything in build/ (sets up packages first).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEL_WERROR="${KEL_WERROR:-OFF}" >/dev/null
cmake --build build
