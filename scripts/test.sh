#!/usr/bin/env bash
# Builds Korrin with every test suite and runs them all (arguments go to ctest), then builds the
# fuzz targets and runs each for a minute on its corpus (scripts/fuzz --smoke).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
# Named, so that a build folder the main job configured without tests gets them back.
bash scripts/build.sh -DKORRIN_TESTS=ON
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" "$@"
bash scripts/fuzz --smoke
