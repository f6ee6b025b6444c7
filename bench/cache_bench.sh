#!/bin/bash
# Render cache size after a deck with a 42 MB sound is saved and opened
# again EDITS times (default 20).
# Usage: bench/cache_bench.sh [build folder] [edits]   (default: build, 20)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(realpath "${1:-build}")
cmake --build "$BUILD" --target cache_bench marionelhost -j 3 >/dev/null
export VORPANE_BIN_DIR="$BUILD/bin" VORPANE_BUILD_DIR="$BUILD" VORPANE_APP_DIR="$BUILD/bin"
exec "$BUILD/tests/cache_bench" "${2:-20}"
