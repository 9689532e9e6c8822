#!/usr/bin/env bash
# Builds the tree and runs the conversion benchmark: both directions on 16 Mi generated records,
# beside a plain copy of the text, with their ratios and peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
exec build/bench/vantrel_bench
