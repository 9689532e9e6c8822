#!/usr/bin/env bash
# Cross-builds the 32-bit Windows programs and their tests in build-win32/ (or
# $VANTREL_WIN32_BUILD_DIR) and runs the tests under Wine, in a Wine prefix of their own inside
# the build folder and on a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/require.sh mingw wine fat locales
build_dir=$(realpath -m "${VANTREL_WIN32_BUILD_DIR:-build-win32}")

cmake -S . -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-i686.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_WERROR=ON >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"

# Quiet and unattended: no debug channels, no offer to install Mono or Gecko, no crash dialog;
# and no menu entries, icons or file types of Wine's in the user's home (its menu builder off).
export WINEPREFIX=$build_dir/wineprefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
source scripts/lib/xvfb.sh
fat_volume=$build_dir/fat-volume
finish() {
    wineserver -k 2>/dev/null || true
    stop_xvfb
    if mountpoint -q "$fat_volume"; then umount "$fat_volume"; fi
}
trap finish EXIT
# The window tests need an X display.
start_xvfb "$build_dir/xvfb-display"

# A new prefix goes on setting itself up in the background after wineboot returns: wait for
# that, so the tests start Wine afresh with these settings.
# A server still running in this prefix (a run cut short) would keep that wait from ending.
mkdir -p "$WINEPREFIX"
wineserver --kill 2>/dev/null || true
[ -f "$WINEPREFIX/system.reg" ] || wineboot --init >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
# Wine's own desktop window manages the windows as Windows does (there is no window manager on
# the virtual display): captions, minimising, the window menu.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
wineserver --wait

# A FAT volume as drive V:, for the save file on a file system without hard links, where the
# kernel's vfat may be mounted. (FUSE's FAT is no stand-in: it reads back zeros for what was just
# written through the same descriptor.)
rm -f "$WINEPREFIX/dosdevices/v:"
mkdir -p "$fat_volume"
if mountpoint -q "$fat_volume"; then umount "$fat_volume"; fi # a run cut short
rm -f "$fat_volume.img"
truncate -s 64M "$fat_volume.img"
mkfs.vfat "$fat_volume.img" >/dev/null
if mount -o loop "$fat_volume.img" "$fat_volume" 2>/dev/null; then
    ln -s "$fat_volume" "$WINEPREFIX/dosdevices/v:"
    export VANTREL_FAT_FOLDER='V:\'
else
    echo "test-windows.sh: the kernel mounts no vfat image here; the real FAT volume's test skips" >&2
fi

# Then one Wine server and one set of Wine's own services for the whole run, so each test
# program starts in a fraction of a second. The services keep the descriptors of the program
# that started them, so that one gets none that a test's output goes through, or CTest would
# wait for them to close.
wineserver --persistent >/dev/null 2>&1
wine cmd /c exit >/dev/null 2>&1

# The program tests drive Vantrel.exe on the one desktop, so they run alone, and first: after a
# burst of other Wine processes this desktop has been seen to ignore a minimise for a while.
ctest --test-dir "$build_dir" --output-on-failure -R '^ConverterProgram'
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" -E '^ConverterProgram'
