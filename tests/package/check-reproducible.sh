#!/usr/bin/env bash
# Builds the packages of the last commit twice, from two clones in different temporary folders,
# the second when the first is done, with another time zone and umask, and compares what the two
# wrote to dist/ byte for byte. On a difference both are kept in build-reproducible/.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
commit=$(git rev-parse HEAD)
failed() { echo "check-reproducible: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
rm -rf build-reproducible

# build NAME FOLDER TZ UMASK: the packages of a fresh clone in FOLDER, their sums in NAME.sums
build() {
    local clone=$scratch/$2
    git clone --quiet --no-checkout "$root" "$clone"
    git -C "$clone" checkout --quiet --detach "$commit"
    (cd "$clone" && umask "$4" && env -u SOURCE_DATE_EPOCH TZ="$3" scripts/package.sh) \
        >"$scratch/$1.log" 2>&1 ||
        { tail -n 30 "$scratch/$1.log" >&2; failed "the $1 build failed"; }
    (cd "$clone/dist" && sha256sum -- *) >"$scratch/$1.sums"
}
build first a/vantrel UTC 0022
build second elsewhere/deeper/vantrel-copy Pacific/Chatham 0002

if ! diff -u "$scratch/first.sums" "$scratch/second.sums" >&2; then
    mkdir -p build-reproducible
    cp -r "$scratch/a/vantrel/dist" build-reproducible/first
    cp -r "$scratch/elsewhere/deeper/vantrel-copy/dist" build-reproducible/second
    failed "two builds of $commit differ; both are in build-reproducible/"
fi
echo "check-reproducible: two builds of $commit gave the same bytes:" >&2
cat "$scratch/first.sums" >&2
