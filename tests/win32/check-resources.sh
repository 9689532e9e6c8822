#!/usr/bin/env bash
# Decompiles the resources of the built Vantrel.exe and compares them with the expected listing.
# The icon images, which are artwork, are left out; the icon group gives their sizes and colours.
# Every LANGUAGE line of the listing is kept, so a resource in another language shows up.
# Usage: check-resources.sh WINDRES EXECUTABLE EXPECTED
set -euo pipefail
windres=$1 executable=$2 expected=$3
"$windres" --input "$executable" --output-format rc |
    awk '/^LANGUAGE/ { print } /Type: dialog/ { listing = 1 } listing && !/^LANGUAGE/ { print }' |
    diff -u "$expected" -
