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

folder=$(mktemp -d)
xvfb_pid=
# The server is waited for, so that a run after this one does not start its own on this
# display number while this server is still going away (its client then found no display).
finish() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" || true
    fi
    rm -rf "$folder"
}
trap finish EXIT

# Xvfb writes the number of the display it found free.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$folder/display" >/dev/null 2>&1 &
xvfb_pid=$!
until [ -s "$folder/display" ]; do
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "accessibility-tree.sh: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
export DISPLAY=:$(cat "$folder/display")
# The accessibility bus puts its socket here, apart from any other run's.
export XDG_RUNTIME_DIR=$folder/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

dbus-run-session -- /usr/bin/python3 "$here/read-tree.py" "$program" "$here/tree.expected" "$folder"
