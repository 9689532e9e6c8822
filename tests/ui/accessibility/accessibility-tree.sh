#!/usr/bin/env bash
# Starts PROGRAM on a virtual display with a D-Bus session, in which the accessibility bus and
# its registry start on demand as on a desktop, and reads its windows as a screen reader does
# (read-tree.py). Exits 77, which the test runner counts as skipped, where the tools are absent
# (scripts/require.sh a11y installs them).
# Usage: accessibility-tree.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")

if ! command -v Xvfb >/dev/null || ! command -v dbus-run-session >/dev/null ||
    [ ! -x /usr/libexec/at-spi-bus-launcher ] || ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
    echo "accessibility-tree.sh: Xvfb, dbus-run-session, at-spi2-core or python3-pyatspi missing" >&2
    exit 77
fi

source "$here/../../../scripts/lib/xvfb.sh"
folder=$(mktemp -d)
finish() {
    stop_xvfb
    rm -rf "$folder"
}
trap finish EXIT
start_xvfb "$folder/display"
# The accessibility bus puts its socket here, apart from any other run's.
export XDG_RUNTIME_DIR=$folder/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

dbus-run-session -- /usr/bin/python3 "$here/read-tree.py" "$program" "$here/tree.expected" "$folder"
