#!/usr/bin/env bash
# Builds the tree and runs the conversion benchmark: both directions on 2 and 16 Mi generated
# records beside a copy of the text as cat makes it and a durable copy (cat to a temporary, fsync,
# rename over), with their ratios and peak memory, on every usable processor and held to two; and
# the time a record takes on one worker. Arguments go to the benchmark (--workers N holds the
# conversions to N worker threads; --per-record measures only the time a record takes); TMPDIR
# chooses where the files are written.
#   scripts/bench.sh --many-files [FILES [ROUNDS]]   10,000 small files through --beside, a shell
#                                                    loop of single conversions and cp instead
#   scripts/bench.sh --windows [EXE...]              the 32-bit Windows program under Wine (built
#                                                    in build-win32/) beside the Linux build, 64
#                                                    and 128 Mi records, with any older EXE too
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
build_dir=${VANTREL_BUILD_DIR:-build}
if [ "${1-}" = --many-files ]; then
    exec bench/many-files.sh "$build_dir/cli/vantrel-convert" "${@:2}"
fi
if [ "${1-}" = --windows ]; then
    exec bench/windows.sh "$build_dir" "${VANTREL_WIN32_BUILD_DIR:-build-win32}" "${@:2}"
fi
exec "$build_dir/bench/vantrel_bench" "$@"
