#!/usr/bin/env bash
# Checks that every C++ file of the tree is formatted as our .clang-format has it, and names
# those that are not; `clang-format -i FILE` formats one. The test command runs this first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/require.sh format
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror 2>&1 >/dev/null | {
    unformatted=$(grep -o '^[^:]*\.\(cpp\|h\):' | tr -d ':' | sort -u || true)
    [ -z "$unformatted" ] && exit 0
    echo "check-format.sh: not formatted as .clang-format has it (clang-format -i FILE):" >&2
    echo "$unformatted" | sed 's/^/  /' >&2
    exit 1
}
