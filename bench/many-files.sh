#!/usr/bin/env bash
# Times many small conversions: FILES small text macros (10,000 by default) through one
# `vantrel-convert --beside`, through a shell loop of one `vantrel-convert SOURCE DESTINATION` a
# file, and copied by one `cp` (then also with a `sync` of the file system, as durable as the
# conversions, which sync each destination). Every step writes onto destinations that exist
# already; the medians of ROUNDS rounds are printed with their ratios to the copy, and the peak
# memory of --beside. TMPDIR chooses where the files are written.
# Usage: many-files.sh VANTREL_CONVERT [FILES] [ROUNDS]
set -euo pipefail
tool=$(realpath "$1")
files=${2:-10000}
rounds=${3:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-many-files-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Small macros of 20 to 40 records, each file its own.
mkdir "$work/macros" "$work/copies"
awk -v files="$files" -v folder="$work/macros" 'BEGIN {
    srand(1)
    for (file = 0; file < files; ++file) {
        name = sprintf("%s/macro%05d.txt", folder, file)
        for (line = 20 + int(rand() * 21); line > 0; --line) {
            if (rand() < 0.3)
                printf "T %d\r\n", int(rand() * 2000) > name
            else
                printf "%s %d %d\r\n", rand() < 0.5 ? "P" : "R", int(rand() * 256),
                    int(rand() * 65536) > name
        }
        close(name)
    }
}'
cd "$work/macros"
sources=(macro*.txt)
# Every destination once, so that each measured step replaces existing files.
"$tool" --beside "${sources[@]}"
cp -- "${sources[@]}" "$work/copies/"

seconds() { # seconds COMMAND...: the wall-clock time the command takes
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null || { echo "many-files.sh: $1 failed" >&2; return 1; }
    end=$(date +%s%N)
    echo $(((end - start) / 1000000)) | awk '{ printf "%.3f", $1 / 1000 }'
}
beside() { "$tool" --beside "${sources[@]}"; }
loop() { for source in "${sources[@]}"; do "$tool" "$source" "${source%.txt}.mac" || return; done; }
copy() { cp -- "${sources[@]}" "$work/copies/"; }
synced_copy() { copy && sync -f "$work/copies"; }
median() { printf '%s\n' "$@" | sort -n | awk '{ value[NR] = $1 } END { print value[int((NR + 1) / 2)] }'; }

declare -A times
for ((round = 0; round < rounds; ++round)); do
    for step in beside loop copy synced_copy; do
        times[$step]+=" $(seconds $step)"
    done
done
peak=$(/usr/bin/time -f %M "$tool" --beside "${sources[@]}" 2>&1 >/dev/null | tail -1)

copy_time=$(median ${times[copy]})
synced_time=$(median ${times[synced_copy]})
echo "$files files of 20 to 40 records, $(du -sh --apparent-size . | cut -f1) of text, in" \
    "$(df --output=fstype "$work" | tail -1), $(nproc) processors; medians of $rounds rounds:"
for step in beside loop copy synced_copy; do
    time=$(median ${times[$step]})
    awk -v step="$step" -v time="$time" -v copy="$copy_time" -v synced="$synced_time" 'BEGIN {
        printf "  %-12s %8.3f s  %7.2fx cp  %7.2fx cp+sync\n", step, time, time / copy,
            time / synced
    }'
done
echo "  peak memory of --beside: $((peak / 1024)) MiB"
