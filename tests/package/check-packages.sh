#!/usr/bin/env bash
# Checks the packages that scripts/package.sh wrote to dist/: the files of the two Debian packages
# and of the zip against the lists beside this script, the Debian packages' dependencies (Qt for
# the dialog's only), the hardening of their programs, vantrel-convert converting both ways from
# a scratch folder that dpkg-deb -x filled, the autopkgtests of the installed packages, and the
# Windows installer under Wine: installed silently, run from Program Files, Vantrel opening a .mac
# file by the command registered for it, uninstalled without a trace, another program's claim on
# .mac left as it was.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/require.sh package mingw wine autopkgtest
root=$PWD
lists=$root/tests/package
deb=$root/$(echo dist/vantrel_*.deb)
convert_deb=$root/$(echo dist/vantrel-convert_*.deb)
zip=$root/$(echo dist/Vantrel-*-win32.zip)
installer=$root/$(echo dist/Vantrel-*-win32-setup.exe)
failed() { echo "check-packages: $*" >&2; exit 1; }
for package in "$deb" "$convert_deb" "$zip" "$installer"; do
    [ -s "$package" ] || failed "no $package"
done

# deb.files: each package's name and one of its files, a line each
for package in "$deb" "$convert_deb"; do
    name=$(dpkg-deb -f "$package" Package)
    dpkg-deb -c "$package" | awk -v name="$name" '!/\/$/ { sub(/^\./, "", $6); print name, $6 }'
done | LC_ALL=C sort | diff -u "$lists/deb.files" - ||
    failed "the Debian packages do not hold the files of deb.files"
unzip -Z1 "$zip" | grep -v '/$' | sed 's|^[^/]*/||' | sort |
    diff -u "$lists/win32-zip.files" - || failed "$zip does not hold the files of win32-zip.files"
version=$(dpkg-deb -f "$deb" Version)
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' ||
    failed "$deb does not depend on the Qt libraries its program links"
dpkg-deb -f "$deb" Depends | grep -qF "vantrel-convert (= $version)" ||
    failed "$deb does not depend on vantrel-convert $version"
! dpkg-deb -f "$convert_deb" Depends | grep -q 'qt' ||
    failed "$convert_deb depends on Qt: $(dpkg-deb -f "$convert_deb" Depends)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
dpkg-deb -x "$convert_deb" "$scratch/root"
# Every hardening that hardening-check knows. It finds control-flow protection in a program only
# when the linker has marked it, which it does only when every object linked carries the mark:
# Debian 12's C library gives its start-up objects none, so it is asked where they have it.
# Stack-clash protection shows only in functions that probe their stack ("unknown" elsewhere),
# and the package's build log shows that both flags compiled every file.
cf_protection=()
readelf -n "$(gcc -print-file-name=Scrt1.o)" | grep -q 'x86 feature: IBT, SHSTK' ||
    cf_protection=(--nocfprotection)
hardening-check --quiet "${cf_protection[@]}" "$scratch"/root/usr/bin/* >&2 ||
    failed "the programs of $deb lack some hardening"
awk '/\/usr\/bin\/c\+\+ .* -c / && !/TryCompile/ {
        compiles++
        if (!/-fstack-clash-protection/ || !/-fcf-protection/) unprotected++
    }
    END { exit !(compiles > 0 && !unprotected) }' "$root/build-package/build.log" ||
    failed "the package's build compiled files without stack-clash or control-flow protection"

cd "$scratch"
convert=$scratch/root/usr/bin/vantrel-convert
[ "$("$convert" --version)" = "vantrel-convert $version" ] || failed "vantrel-convert --version"
printf 'P 5 7\r\nT 250\r\n' >a.txt
"$convert" a.txt a.mac
printf 'Zyl-KeyMacro\0\0\0\0\x07\x00\x05\x01\xfa\x00\x00\x80' | cmp -s - a.mac ||
    failed "the packaged vantrel-convert wrote a wrong binary macro"
"$convert" a.mac b.txt
cmp -s a.txt b.txt || failed "the packaged vantrel-convert wrote a wrong text"
cd "$root"

# The autopkgtests of debian/tests on this machine (null virtualisation, as root): the packages
# installed with what the tests need, the installed programs run as a user runs them, and the
# packages that were not installed before purged again.
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
installed_before=$({ dpkg-query -W -f='${db:Status-Abbrev}${Package}\n' vantrel vantrel-convert \
    2>/dev/null || true; } | awk '/^ii/ { print $2 }')
"${as_root[@]}" autopkgtest "$root/$(echo dist/vantrel_*.dsc)" "$convert_deb" "$deb" \
    --output-dir "$scratch/autopkgtest" -- null >"$scratch/autopkgtest.log" 2>&1 ||
    { tail -n 40 "$scratch/autopkgtest.log" >&2; failed "the autopkgtests failed"; }
for package in vantrel vantrel-convert; do
    grep -qx "$package" <<<"$installed_before" ||
        "${as_root[@]}" dpkg --purge "$package" >/dev/null
done

# The upgrade from 1.0.1, whose one package vantrel held the files of both: a stand-in with those
# files (all but vantrel-convert's documentation) installed, then the two packages as apt installs
# them, which keep every file; purging them leaves none. Only where neither was installed.
apt_get=("${as_root[@]}" apt-get -o DPkg::Lock::Timeout=900 -y -qq)
if [ -z "$installed_before" ]; then
    old=$scratch/vantrel-1.0.1
    dpkg-deb -x "$deb" "$old"
    dpkg-deb -x "$convert_deb" "$old"
    rm -r "$old/usr/share/doc/vantrel-convert"
    (cd "$old" && find . -type f | sed 's|^\.||') >"$scratch/old.files"
    mkdir "$old/DEBIAN"
    printf '%s\n' "Package: vantrel" "Version: 1.0.1" \
        "Architecture: $(dpkg-deb -f "$deb" Architecture)" \
        "Maintainer: $(dpkg-deb -f "$deb" Maintainer)" "Description: vantrel as 1.0.1 packaged it" \
        >"$old/DEBIAN/control"
    dpkg-deb --root-owner-group --build "$old" "$scratch/vantrel_1.0.1.deb" >/dev/null
    "${apt_get[@]}" install "$scratch/vantrel_1.0.1.deb" >/dev/null 2>&1 ||
        failed "the stand-in for vantrel 1.0.1 did not install"
    "${apt_get[@]}" install "$deb" "$convert_deb" >/dev/null 2>&1 ||
        failed "the two packages did not install over vantrel 1.0.1"
    while read -r file; do
        [ -f "$file" ] || failed "the upgrade from vantrel 1.0.1 lost $file"
    done <"$scratch/old.files"
    "${apt_get[@]}" purge vantrel vantrel-convert >/dev/null 2>&1 || failed "the purge failed"
    while read -r _ file; do
        [ ! -e "$file" ] || failed "purging the packages left $file"
    done <"$lists/deb.files"
fi

# The installer in a Wine prefix of its own, which holds nothing else to confuse the checks, on a
# virtual display for the program that the registered command starts. That start is made by a
# test program of the Windows build, which reads the registry as Explorer does.
# Wine's menu builder is off: the installer's Start-menu entry and file type would otherwise
# become menu entries, icons and MIME types in the user's home, which the uninstaller leaves.
win32_dir=$(realpath -m "${VANTREL_WIN32_BUILD_DIR:-build-win32}")
cmake --build "$win32_dir" --parallel "$(nproc)" --target vantrel_association_tests >/dev/null
export WINEPREFIX=$win32_dir/installer-prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
source scripts/lib/xvfb.sh
trap 'wineserver -k 2>/dev/null || true; stop_xvfb; rm -rf "$scratch"' EXIT
start_xvfb "$scratch/xvfb-display"
mkdir -p "$WINEPREFIX"
[ -f "$WINEPREFIX/system.reg" ] || wineboot --init >/dev/null 2>&1
wineserver --wait
programs="$WINEPREFIX/drive_c/Program Files/Vantrel"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vantrel.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel'
classes='HKLM\Software\Classes'
progid=ZylTools.Vantrel.MacroFile
command='"C:\Program Files\Vantrel\Vantrel.exe" "%1"'

# data KEY [VALUE]: the data of VALUE (the default value without one) as `reg query` shows it
data() {
    local which=(/ve) line
    [ $# -lt 2 ] || which=(/v "$2")
    line=$(wine reg query "$1" "${which[@]}" 2>/dev/null | tr -d '\r' | grep -E '^ {4}') ||
        return 1
    echo "$line" | sed -E 's/^ {4}.*    REG_[A-Z_]+( {4}|$)//'
}
has_key() { wine reg query "$1" >/dev/null 2>&1; }
# A run cut short may have left an installation or a claim on .mac behind.
rm -rf "$programs" "$shortcut"
for key in "$uninstall_key" "$classes\\.mac" "$classes\\$progid" \
    "$classes\\Applications\\Vantrel.exe"; do
    wine reg delete "$key" /f >/dev/null 2>&1 || true
done

install() {
    wine "$installer" /S || failed "$installer /S failed"
    data "$classes\\.mac\\OpenWithProgids" "$progid" >/dev/null ||
        failed "the installer did not list $progid among .mac's OpenWithProgids"
    [ "$(data "$classes\\$progid\\shell\\open\\command")" = "$command" ] &&
        [ "$(data "$classes\\Applications\\Vantrel.exe\\shell\\open\\command")" = "$command" ] ||
        failed "the installer did not register $command for .mac"
    [ "$(data "$classes\\$progid\\DefaultIcon")" = 'C:\Program Files\Vantrel\Vantrel.exe,0' ] ||
        failed "the installer gave .mac files no icon"
    data "$classes\\Applications\\Vantrel.exe\\SupportedTypes" .mac >/dev/null ||
        failed "the installer did not name .mac among Vantrel.exe's SupportedTypes"
}
# The uninstaller runs from a copy of itself and returns at once: the Wine server ends once it has.
uninstall() {
    wine "$programs/Uninstall.exe" /S || failed "the uninstaller failed"
    wineserver --wait
    for key in "$classes\\$progid" "$classes\\Applications\\Vantrel.exe"; do
        ! has_key "$key" || failed "the uninstaller left $key"
    done
    ! data "$classes\\.mac\\OpenWithProgids" "$progid" >/dev/null ||
        failed "the uninstaller left $progid among .mac's OpenWithProgids"
}

# A .mac that no program owns becomes Vantrel's, and the uninstaller removes all of it.
install
[ "$(data "$classes\\.mac")" = "$progid" ] || failed "the installer did not give .mac to $progid"
for file in Vantrel.exe vantrel-convert.exe README.txt Uninstall.exe; do
    [ -f "$programs/$file" ] || failed "the installer did not put $file in Program Files"
done
[ -f "$shortcut" ] || failed "the installer made no Start-menu entry"
data "$uninstall_key" UninstallString >/dev/null ||
    failed "the installer did not register its uninstaller"
installed_version=$(wine 'C:\Program Files\Vantrel\vantrel-convert.exe' --version | tr -d '\r')
[ "$installed_version" = "vantrel-convert $version" ] || failed "the installed vantrel-convert"
wine "$win32_dir/tests/vantrel_association_tests.exe" >"$scratch/association.log" 2>&1 ||
    { cat "$scratch/association.log" >&2; failed "the command registered for .mac"; }
uninstall
[ ! -e "$programs" ] && [ ! -e "$shortcut" ] || failed "the uninstaller left files behind"
! has_key "$uninstall_key" || failed "the uninstaller left its registry key"
! has_key "$classes\\.mac" || failed "the uninstaller left .mac, which it had made"

# A .mac that another program owns stays that program's, before and after.
wine reg add "$classes\\.mac" /ve /d Other.MacroFile /f >/dev/null 2>&1
wine reg add "$classes\\.mac\\OpenWithProgids" /v Other.MacroFile /t REG_NONE /f >/dev/null 2>&1
install
[ "$(data "$classes\\.mac")" = Other.MacroFile ] || failed "the installer took .mac from its owner"
uninstall
[ "$(data "$classes\\.mac")" = Other.MacroFile ] &&
    data "$classes\\.mac\\OpenWithProgids" Other.MacroFile >/dev/null ||
    failed "the uninstaller removed another program's claim on .mac"
echo "check-packages: the Debian packages, the zip and the installer are as expected" >&2
