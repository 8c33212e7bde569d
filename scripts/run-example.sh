#!/usr/bin/env bash
# Builds the korrin program alone (no test suites) and runs its main job on the bundled example:
# the refreshed copy, then the off-line copy (values frozen, data settings removed).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
bash scripts/build.sh -DKORRIN_TESTS=OFF --target korrin --target Install --target KR11ENT
"$BUILD_DIR/bin/korrin" refresh examples/sales/sales.pptx "$BUILD_DIR/sales-refreshed.pptx"
echo "Written: $BUILD_DIR/sales-refreshed.pptx"
# `korrin offline` creates its automation class through the class records Install writes; they
# go into the build's own registry folder unless one is named.
export KORRIN_REGISTRY_DIR=${KORRIN_REGISTRY_DIR:-$PWD/$BUILD_DIR/registry}
if ! grep -qs 'KR11ENT.Application' "$KORRIN_REGISTRY_DIR/HKCU.reg"; then
  "$BUILD_DIR/bin/Install" >/dev/null
fi
mkdir -p "$BUILD_DIR/offline"
copy=$("$BUILD_DIR/bin/korrin" offline examples/sales/sales.pptx "$BUILD_DIR/offline")
echo "Off-line copy: $copy"
echo "Look at them (needs the packages of install-deps.sh --tests):"
echo "  scripts/render-check $BUILD_DIR/sales-refreshed.pptx $BUILD_DIR/sales-pages"
echo "  scripts/render-check $copy $BUILD_DIR/offline-pages"
