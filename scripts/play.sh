#!/usr/bin/env bash
# Builds everything and starts the game in its data folder. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd "${BUILD_DIR:-build}/gamedata"
exec ./dorvanto "$@"
