#!/usr/bin/env bash
# Checks the formatting, builds everything and runs every test, as CI does: natively with GCC and
# again with clang++, under Wine, the headless build on s390x and armhf under qemu-user, the
# packages (and two more builds of them that must give the same bytes), each fuzz target briefly
# (a minute in all; scripts/fuzz.sh SECONDS runs them longer), then the whole suite again under
# the sanitizers.
# Usage: scripts/test.sh [--quick]
#   --quick   the edit-build-test loop: the formatting, the native GCC build and its tests,
#             without the slow ones (label "slow": the fault tests of tests/faults).
set -euo pipefail
cd "$(dirname "$0")/.."
quick=false
case "${1-}" in
--quick) quick=true ;;
"") ;;
*) echo "Usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac

# Every folder and file that the run makes for a while goes in a temporary folder of its own,
# removed when it ends: a test that ctest kills at its time limit cannot remove its own. Every user
# may enter it, as the system's: some tests run the tool as another user.
run_temporary=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-run.XXXXXXXX")
chmod 1777 "$run_temporary"
trap 'chmod -R u+rwx "$run_temporary" 2>/dev/null; rm -rf "$run_temporary"' EXIT
export TMPDIR=$run_temporary

# The user-interface tests run the Qt program off screen; a test that hangs fails.
native_tests() {
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$1" --output-on-failure --parallel "$(nproc)" \
        --timeout 600 "${@:2}"
}

# Formatting first: it takes a second and names the files that need clang-format. Then the
# layers: an include against their arrows names its file and line.
scripts/check-format.sh
scripts/check-layers.sh
# The native tests run where scripts/build.sh builds.
build_dir=${VANTREL_BUILD_DIR:-build}
scripts/build.sh
# The desktop's tools check the installed files; the accessibility test reads the program as a
# screen reader does; the file tests give files access lists, attributes and capabilities and
# make a copy-on-write file system; the desktop tests bring their own X display, window manager
# and GTK file chooser; the Wayland test its weston; the screen-reader test Orca; the command-line
# tests run git and bash completion.
scripts/require.sh desktop a11y attributes gtk savefile wayland orca cli
if $quick; then
    native_tests "$build_dir" --label-exclude slow
    echo "test.sh --quick: native tests only, the slow fault tests left out; scripts/test.sh" \
        "runs everything" >&2
    exit 0
fi
native_tests "$build_dir"
scripts/require.sh clang
VANTREL_BUILD_DIR=build-clang scripts/build.sh -DCMAKE_CXX_COMPILER=clang++
native_tests build-clang
scripts/test-windows.sh
scripts/test-architectures.sh
scripts/package.sh
tests/package/check-packages.sh
tests/package/check-reproducible.sh
scripts/fuzz.sh 60
scripts/test-sanitizers.sh
