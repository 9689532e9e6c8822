# shellcheck shell=bash
# A virtual X display of the sourcing script's own, for the scripts and tests that show windows.
# start_xvfb FILE starts the server, which writes the number of the display it found free into
# FILE, and exports DISPLAY once it has; the script's own clean-up calls stop_xvfb, so that one
# exit trap still removes everything else the script made.
xvfb_pid=

start_xvfb() {
    local display_file=$1
    : >"$display_file"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    until [ -s "$display_file" ]; do
        if ! kill -0 "$xvfb_pid" 2>/dev/null; then
            echo "$(basename "$0"): Xvfb did not start" >&2
            exit 1
        fi
        sleep 0.1
    done
    DISPLAY=:$(<"$display_file")
    export DISPLAY
}

# The server is waited for, so that a run after this one does not start its own on this display
# number while this server is still going away (its client then found no display).
stop_xvfb() {
    [ -n "$xvfb_pid" ] || return 0
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
}
