# shellcheck shell=bash
# A virtual X display of the sourcing script's own, for the scripts and tests that show windows.
# start_xvfb FILE starts the server, which writes its display number into FILE once it takes
# clients, and exports DISPLAY; the script's own clean-up calls stop_xvfb, so that one exit trap
# still removes everything else the script made.
xvfb_pid=

# The number is drawn at random rather than taken as the first free one: a server that another run
# is shutting down removes its socket late, and a new server on the number it freed then has
# clients that find no display.
start_xvfb() {
    local display_file=$1 number
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        number=$((RANDOM % 900 + 100))
        display_taken "$number" && continue
        : >"$display_file"
        # Ended with the script even where the script itself is killed (as ctest kills a test at
        # its time limit), so that no server outlives it; its clients end with it. Never reset: an
        # X server resets when its last client leaves, and a client that connects meanwhile (the
        # program, just after a short-lived one such as the accessibility bus's launcher) is
        # turned away.
        setpriv --pdeathsig TERM Xvfb ":$number" -displayfd 3 -screen 0 1024x768x24 -noreset \
            -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
        xvfb_pid=$!
        until [ -s "$display_file" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; do
            sleep 0.1
        done
        if [ -s "$display_file" ]; then
            export DISPLAY=":$number"
            return 0
        fi
        wait "$xvfb_pid" 2>/dev/null || true # the number was taken meanwhile: draw another
        xvfb_pid=
    done
    echo "$(basename "$0"): Xvfb did not start" >&2
    exit 1
}

# Whether a server holds display NUMBER: its lock file, or its socket, named or abstract. A server
# started with -displayfd, as here, makes no lock file, and one started on the number of another
# that runs makes the other's clients fail now and then before it gives up.
display_taken() {
    [ -e "/tmp/.X$1-lock" ] || [ -e "/tmp/.X11-unix/X$1" ] ||
        grep -q " @/tmp/.X11-unix/X$1\$" /proc/net/unix 2>/dev/null
}

# What the display does, for the message of a client that ended at its start (openbox, weston,
# which say nothing of a display that takes no client): its server has ended, or it takes clients
# or not, as xprop finds where there is one.
display_state() {
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "has ended"
    elif ! command -v xprop >/dev/null; then
        echo "runs"
    elif xprop -root >/dev/null 2>&1; then
        echo "takes clients"
    else
        echo "takes no client"
    fi
}

# The server is waited for, so that nothing of it is left when the script ends.
stop_xvfb() {
    [ -n "$xvfb_pid" ] || return 0
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
}
