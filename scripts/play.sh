#!/usr/bin/env bash
# Builds the game (no tests, no benchmarks) and starts it in its data folder. Extra arguments go to
# the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd "${BUILD_DIR:-build}/gamedata"
exec ./dorvanto "$@"
