#!/usr/bin/env bash
# Sets everything up, builds and runs the simulator. Arguments go to it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec ./build/ZT-Kelv "$@"
