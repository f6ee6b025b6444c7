#!/bin/bash
# Renderer costs for a generated 12-slide deck, beside the
# soffice --convert-to pdf + pdftoppm route measured in the same run.
# Usage: bench/renderer_bench.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(realpath "${1:-build}")
cmake --build "$BUILD" --target renderer_bench marionelhost marioneldraw -j "$(nproc)" >/dev/null
export QT_QPA_PLATFORM=offscreen
export VORPANE_BIN_DIR="$BUILD/bin" VORPANE_BUILD_DIR="$BUILD" VORPANE_APP_DIR="$BUILD/bin"
exec "$BUILD/tests/renderer_bench"
