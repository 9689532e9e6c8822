#!/usr/bin/env bash
# Builds the tree and runs the conversion benchmark: both directions on 2 and 16 Mi generated
# records beside a copy of the text as cat makes it and a durable copy (cat to a temporary, fsync,
# rename over), with their ratios and peak memory, on every usable processor and held to two; and
# the time a record takes on one worker. Arguments go to the benchmark (--workers N holds the
# conversions to N worker threads); TMPDIR chooses where the files are written.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
exec "${VANTREL_BUILD_DIR:-build}/bench/vantrel_bench" "$@"
