#!/usr/bin/env bash
# Configures and builds Korrin into ${BUILD_DIR:-build}.
# Usage: scripts/build.sh [--target NAME]... [CMAKE_OPTION]...
# Without --target everything the configuration holds is built.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
targets=()
options=()
while [ $# -gt 0 ]; do
  case $1 in
    --target) targets+=(--target "$2"); shift 2 ;;
    *) options+=("$1"); shift ;;
  esac
done
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "${options[@]}" >/dev/null
cmake --build "$BUILD_DIR" "${targets[@]}"
