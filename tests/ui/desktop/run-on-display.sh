#!/usr/bin/env bash
# Runs a test program on a virtual X display of its own, under a window manager that frames its
# windows (openbox), with the GTK platform theme that desktops give Qt programs, so that the file
# dialogs are the GTK chooser.
# Usage: run-on-display.sh PROGRAM [ARGUMENT...]
set -euo pipefail
for tool in Xvfb openbox xprop xdotool; do
    command -v "$tool" >/dev/null || {
        echo "run-on-display.sh: $tool is missing; scripts/require.sh gtk installs it" >&2
        exit 1
    }
done

source "$(dirname "$(realpath "$0")")/../../../scripts/lib/xvfb.sh"
scratch=$(mktemp -d)
openbox_pid=
finish() {
    [ -z "$openbox_pid" ] || kill "$openbox_pid" 2>/dev/null || true
    stop_xvfb
    rm -rf "$scratch"
}
trap finish EXIT
start_xvfb "$scratch/display"

# The scratch folder is the home of everything here: D-Bus, which GTK starts over the display
# where no session bus is given (as a user without a desktop session has it), keeps its address
# under the home, and openbox its settings.
export HOME=$scratch
# The window manager is ready once it has named itself on the root window.
openbox >"$scratch/openbox.log" 2>&1 &
openbox_pid=$!
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    kill -0 "$openbox_pid" 2>/dev/null || {
        echo "run-on-display.sh: openbox ended; the display $DISPLAY $(display_state)" >&2
        cat "$scratch/openbox.log" >&2
        exit 1
    }
    sleep 0.1
done

export QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=gtk3
# The chooser's recent files, settings and caches stay in the scratch folder, not the user's home.
export XDG_DATA_HOME=$scratch/data XDG_CACHE_HOME=$scratch/cache XDG_CONFIG_HOME=$scratch/config
# GTK asks for the accessibility bus and a session bus, which a bare display lacks.
export NO_AT_BRIDGE=1 GTK_A11Y=none
"$@"
