#!/usr/bin/env bash
# vantrel started where there is no display to show its dialog on: one line that says so and
# names the tool that converts without one, exit 1, and nothing of Qt's own abort.
# Usage: no-display.sh VANTREL
set -uo pipefail
program=$1
fail() { echo "no-display: $*" >&2; exit 1; }
expected="vantrel: the dialog needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set;\
 vantrel-convert converts files without one"

# refused [SETTING=VALUE...] [-- ARGUMENT...]: runs the program with no display but the settings
# and arguments given, and checks what it says.
refused() {
    local settings=() arguments=()
    while [[ $# -gt 0 && $1 != -- ]]; do settings+=("$1"); shift; done
    [[ $# -gt 0 ]] && shift && arguments=("$@")
    local errors status
    errors=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${settings[@]}" \
        "$program" "${arguments[@]}" 2>&1 >/dev/null)
    status=$?
    [[ $status -eq 1 ]] || fail "${settings[*]} ${arguments[*]}: exit status $status, not 1"
    [[ $errors == "$expected" ]] || fail "${settings[*]} ${arguments[*]}: said '$errors'"
}

refused
refused DISPLAY= WAYLAND_DISPLAY=
refused QT_QPA_PLATFORM=xcb
refused QT_QPA_PLATFORM='wayland;xcb'
refused QT_QPA_PLATFORM=offscreen -- -platform xcb
refused -- some.mac
