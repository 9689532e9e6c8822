#!/usr/bin/env bash
# Times the 32-bit Windows vantrel-convert.exe under Wine beside the Linux build on the same files
# (vantrel_bench --windows): both directions on 64 and 128 Mi records, in alternating rounds, with
# the ratios to the Linux build and each program's peak memory. Cross-builds the program in
# WIN32_BUILD_DIR first, strips it, and runs Wine in a prefix of its own there. Further Windows programs given
# (an older build, say) are measured beside it in the same rounds. TMPDIR chooses where the files
# are written.
# Usage: windows.sh BUILD_DIR WIN32_BUILD_DIR [EXE...]
set -euo pipefail
build_dir=$(realpath "$1")
win32_build_dir=$(realpath -m "$2")
cd "$(dirname "$0")/.."
scripts/require.sh mingw wine
cmake -S . -B "$win32_build_dir" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-i686.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_WERROR=ON >/dev/null
cmake --build "$win32_build_dir" --parallel "$(nproc)" --target vantrel-convert
# Stripped, as the package ships it: Wine loads the debugging sections too.
mkdir -p "$win32_build_dir/bench"
exe=$win32_build_dir/bench/vantrel-convert.exe
i686-w64-mingw32-strip -o "$exe" "$win32_build_dir/cli/vantrel-convert.exe"

export WINEPREFIX=$win32_build_dir/wineprefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$WINEPREFIX"
# A new prefix goes on setting itself up after wineboot returns: that is waited for.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot --init >/dev/null 2>&1
    wineserver --wait
fi
# One Wine server and Wine's services for all the rounds, so that none of them pays their start
# (a server that runs in this prefix already serves as well).
wineserver --persistent >/dev/null 2>&1 || true
trap 'wineserver -k 2>/dev/null || true' EXIT
wine cmd /c exit >/dev/null 2>&1

"$build_dir/bench/vantrel_bench" --windows "$build_dir/cli/vantrel-convert" "$exe" "${@:3}"
