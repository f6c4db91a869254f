#!/usr/bin/env bash
# Installs what is missing, configures and builds (programs and the data folder).
#   bash scripts/build.sh [--tests]   without --tests: only the game, no tests and no benchmarks
# BUILD_DIR picks the build folder (default: build); SANITIZE=1 builds with ASan and UBSan; WERROR=1
# fails the build on any compiler warning.
set -euo pipefail
cd "$(dirname "$0")/.."
tests=OFF
for arg in "$@"; do
  case $arg in
    --tests) tests=ON ;;
    *) echo "usage: build.sh [--tests]" >&2; exit 2 ;;
  esac
done
if [ $tests = ON ]; then bash scripts/install-deps.sh --tests; else bash scripts/install-deps.sh; fi
build_dir=${BUILD_DIR:-build}
sanitize=OFF
if [ "${SANITIZE:-0}" = 1 ]; then sanitize=ON; fi
werror=OFF
if [ "${WERROR:-0}" = 1 ]; then werror=ON; fi
cmake -S . -B "$build_dir" -DDORVANTO_SANITIZE=$sanitize -DDORVANTO_WERROR=$werror -DDORVANTO_TESTS=$tests \
  -DDORVANTO_BENCH=$tests
cmake --build "$build_dir" -j "$(nproc)"
