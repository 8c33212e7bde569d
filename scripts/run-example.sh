#!/usr/bin/env bash
# Builds the korrin program alone (no test suites) and runs its main job on the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
bash scripts/build.sh -DKORRIN_TESTS=OFF --target korrin
"$BUILD_DIR/bin/korrin" refresh examples/sales/sales.pptx "$BUILD_DIR/sales-refreshed.pptx"
echo "Written: $BUILD_DIR/sales-refreshed.pptx"
echo "Look at it (needs the packages of install-deps.sh --tests):"
echo "  scripts/render-check $BUILD_DIR/sales-refreshed.pptx $BUILD_DIR/sales-pages"
