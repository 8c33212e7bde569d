#!/usr/bin/env bash
# Builds Korrin and runs its main job on the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
bash scripts/build.sh
"$BUILD_DIR/apps/korrin/korrin" refresh examples/sales/sales.pptx "$BUILD_DIR/sales-refreshed.pptx"
echo "Written: $BUILD_DIR/sales-refreshed.pptx"
echo "Look at it: scripts/render-check $BUILD_DIR/sales-refreshed.pptx $BUILD_DIR/sales-pages"
