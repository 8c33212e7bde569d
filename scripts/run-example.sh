#!/usr/bin/env bash
# Builds Korrin and runs its main job on the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
bash scripts/build.sh
if [ -x "$BUILD_DIR/apps/korrin/korrin" ] && [ -f examples/sales/sales.pptx ]; then
  "$BUILD_DIR/apps/korrin/korrin" refresh examples/sales/sales.pptx "$BUILD_DIR/sales-refreshed.pptx"
  echo "Written: $BUILD_DIR/sales-refreshed.pptx (open it in any presentation program)."
else
  echo "The host program (korrin) is not built yet: only the foundation layers exist."
  echo "Running their self-checks instead."
  ctest --test-dir "$BUILD_DIR" -j "$(nproc)"
fi
