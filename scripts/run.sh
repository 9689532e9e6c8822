#!/usr/bin/env bash
# Builds the program and starts it on the desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
exec "${VANTREL_BUILD_DIR:-build}/ui/vantrel"
