#!/usr/bin/env bash
# Checks the packages that scripts/package.sh wrote to dist/: the files of the Debian package and
# of the zip against the lists beside this script, the Debian package's dependencies, its
# vantrel-convert converting both ways from a scratch folder that dpkg-deb -x filled, and the
# Windows installer under Wine: installed silently, run from Program Files, uninstalled without a
# trace.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/require.sh package wine
root=$PWD
lists=$root/tests/package
deb=$root/$(echo dist/vantrel_*.deb)
zip=$root/$(echo dist/Vantrel-*-win32.zip)
installer=$root/$(echo dist/Vantrel-*-win32-setup.exe)
failed() { echo "check-packages: $*" >&2; exit 1; }
for package in "$deb" "$zip" "$installer"; do
    [ -s "$package" ] || failed "no $package"
done

dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | sed 's|^\./|/|' | sort |
    diff -u "$lists/deb.files" - || failed "$deb does not hold the files of deb.files"
unzip -Z1 "$zip" | grep -v '/$' | sed 's|^[^/]*/||' | sort |
    diff -u "$lists/win32-zip.files" - || failed "$zip does not hold the files of win32-zip.files"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' ||
    failed "$deb does not depend on the Qt libraries its program links"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
cd "$scratch"
convert=$scratch/root/usr/bin/vantrel-convert
version=$(dpkg-deb -f "$deb" Version)
[ "$("$convert" --version)" = "vantrel-convert $version" ] || failed "vantrel-convert --version"
printf 'P 5 7\r\nT 250\r\n' >a.txt
"$convert" a.txt a.mac
printf 'Zyl-KeyMacro\0\0\0\0\x07\x00\x05\x01\xfa\x00\x00\x80' | cmp -s - a.mac ||
    failed "the packaged vantrel-convert wrote a wrong binary macro"
"$convert" a.mac b.txt
cmp -s a.txt b.txt || failed "the packaged vantrel-convert wrote a wrong text"
cd "$root"

# The installer in a Wine prefix of its own, which holds nothing else to confuse the checks.
# Wine's menu builder is off: the installer's Start-menu entry and file type would otherwise
# become menu entries, icons and MIME types in the user's home, which the uninstaller leaves.
export WINEPREFIX=$root/build-win32/installer-prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$scratch"' EXIT
mkdir -p "$WINEPREFIX"
[ -f "$WINEPREFIX/system.reg" ] || wineboot --init >/dev/null 2>&1
wineserver --wait
programs="$WINEPREFIX/drive_c/Program Files/Vantrel"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vantrel.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel'
wine "$installer" /S || failed "$installer /S failed"
for file in Vantrel.exe vantrel-convert.exe README.txt Uninstall.exe; do
    [ -f "$programs/$file" ] || failed "the installer did not put $file in Program Files"
done
[ -f "$shortcut" ] || failed "the installer made no Start-menu entry"
wine reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1 ||
    failed "the installer did not register its uninstaller"
installed_version=$(wine 'C:\Program Files\Vantrel\vantrel-convert.exe' --version | tr -d '\r')
[ "$installed_version" = "vantrel-convert $version" ] || failed "the installed vantrel-convert"
# The uninstaller runs from a copy of itself and returns at once: its work is waited for.
wine "$programs/Uninstall.exe" /S || failed "the uninstaller failed"
for _ in $(seq 300); do
    [ -e "$programs" ] || [ -e "$shortcut" ] || break
    sleep 0.1
done
[ ! -e "$programs" ] && [ ! -e "$shortcut" ] || failed "the uninstaller left files behind"
! wine reg query "$uninstall_key" >/dev/null 2>&1 || failed "the uninstaller left its registry key"
echo "check-packages: the Debian package, the zip and the installer are as expected" >&2
