#!/usr/bin/env bash
# Builds everything and runs every test: natively, under Wine, each fuzz target briefly (a minute
# in all; scripts/fuzz.sh SECONDS runs them longer), then the whole suite again under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
# The desktop's tools check the installed files; the accessibility test reads the program as a
# screen reader does; the file tests give files access lists and attributes; the desktop tests
# bring their own X display, window manager and GTK file chooser.
scripts/require.sh desktop a11y attributes gtk
# The user-interface tests run the Qt program off screen; a test that hangs fails.
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --parallel "$(nproc)" \
    --timeout 600
scripts/test-windows.sh
scripts/fuzz.sh 60
scripts/test-sanitizers.sh
