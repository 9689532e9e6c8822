#!/usr/bin/env bash
# Builds everything and runs every test: natively, under Wine, then again under the sanitizers,
# then each fuzz target briefly (a minute in all; scripts/fuzz.sh SECONDS runs them longer).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
# The user-interface tests run the Qt program off screen; a test that hangs fails.
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --parallel "$(nproc)" \
    --timeout 600
scripts/test-windows.sh
scripts/test-sanitizers.sh
scripts/fuzz.sh 60
