#!/usr/bin/env bash
# Configures and builds the native tree in build/ (or $VANTREL_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/require.sh build qt
build_dir=${VANTREL_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_WERROR=ON "$@" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
