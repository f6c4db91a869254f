#!/usr/bin/env bash
# Installs what is missing, configures and builds everything (programs and the data folder).
# BUILD_DIR picks the build folder (default: build); SANITIZE=1 builds with ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${BUILD_DIR:-build}
sanitize=OFF
if [ "${SANITIZE:-0}" = 1 ]; then sanitize=ON; fi
cmake -S . -B "$build_dir" -DDORVANTO_SANITIZE=$sanitize
cmake --build "$build_dir" -j "$(nproc)"
