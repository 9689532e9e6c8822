#!/usr/bin/env bash
# Runs PROGRAM on the Wayland compositor weston, with Qt's Wayland platform, and works it as a
# user would (drive-on-weston.py): typing, a conversion, the window menu, the About box, an error
# box, and weston's own maximize and fullscreen key bindings on each of those dialogs. weston runs
# on its X11 backend in a virtual X display, so that keys typed into that display with xdotool
# reach weston as a keyboard's would; the program's windows are read through the accessibility
# bus. Needs scripts/require.sh wayland a11y.
# Usage: on-weston.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
for tool in Xvfb weston xdotool xwininfo dbus-run-session; do
    command -v "$tool" >/dev/null || {
        echo "on-weston.sh: $tool is missing; scripts/require.sh wayland a11y installs it" >&2
        exit 1
    }
done
compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null || {
    echo "on-weston.sh: Qt's Wayland platform is missing; scripts/require.sh wayland installs it" >&2
    exit 1
}

source "$here/../../../scripts/lib/xvfb.sh"
folder=$(mktemp -d)
weston_pid=
finish() {
    [ -z "$weston_pid" ] || { kill "$weston_pid" 2>/dev/null || true; wait "$weston_pid" || true; }
    stop_xvfb
    rm -rf "$folder"
}
trap finish EXIT
start_xvfb "$folder/display"
# The compositor's socket and the accessibility bus live here, apart from any other run's.
export XDG_RUNTIME_DIR=$folder/runtime XDG_CONFIG_HOME=$folder/config
mkdir -m 700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY=wayland-vantrel

weston_ended() {
    echo "on-weston.sh: weston ended; the display $DISPLAY $(display_state)" >&2
    cat "$folder/weston.log" >&2
    exit 1
}
weston --backend=x11-backend.so --use-pixman --width=1024 --height=768 --no-config \
    --idle-time=0 --socket="$WAYLAND_DISPLAY" --log="$folder/weston.log" &
weston_pid=$!
# weston takes clients once its output's window is up and its shell client has started.
until xwininfo -root -children 2>/dev/null | grep -q '"Weston Compositor' &&
    grep -q "launching '.*weston-desktop-shell'" "$folder/weston.log" 2>/dev/null; do
    kill -0 "$weston_pid" 2>/dev/null || weston_ended
    sleep 0.1
done

output_window=$(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "Weston Compositor.*/\1/p')

dbus-run-session -- /usr/bin/python3 "$here/drive-on-weston.py" "$program" "$folder" "$output_window"
