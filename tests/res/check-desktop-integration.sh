#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the desktop integration with the desktop's
# own tools: the desktop entry and the AppStream metainfo pass their validators; the MIME database
# built from our package, as the packaging triggers build it, knows a macro file by its content
# whatever its name; the desktop opens that type with our entry; the manual pages render without
# a warning. Needs scripts/require.sh desktop.
# Usage: check-desktop-integration.sh BUILD_DIR STAGE
set -euo pipefail
build_dir=$1
stage=$2
fail() { echo "check-desktop-integration: $*" >&2; exit 1; }

rm -rf "$stage"
cmake --install "$build_dir" --prefix "$stage/usr" >/dev/null
share=$stage/usr/share
entry=com.zyltools.vantrel.desktop

desktop-file-validate "$share/applications/$entry" || fail "desktop-file-validate refused $entry"
appstreamcli validate-tree --no-net --pedantic "$stage/usr" >"$stage/appstream.log" ||
    fail "appstreamcli refused the metainfo: $(cat "$stage/appstream.log")"

# Only the staged tree and the system's, with a home of their own, so no user's choices count;
# the desktop ignores an entry whose program is not on the PATH.
update-mime-database "$share/mime" 2>/dev/null
update-desktop-database "$share/applications"
export XDG_DATA_DIRS=$share:/usr/share XDG_DATA_HOME=$stage/home/data
export XDG_CONFIG_HOME=$stage/home/config PATH=$stage/usr/bin:$PATH

content_type() {
    gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
}
mkdir -p "$stage/files"
printf 'Zyl-KeyMacro\0\0\0\0\7\0\5\1' >"$stage/files/recorded"
printf 'Zyl-KeyMacro\0\0\0\0' >"$stage/files/recorded.dat"
printf 'P 5 7\r\n' >"$stage/files/edited.mac"
printf 'P 5 7\r\n' >"$stage/files/notes"
# file -> the type the desktop must see in it
declare -A expected=(
    [recorded]=application/x-zyltools-macro
    [recorded.dat]=application/x-zyltools-macro
    [edited.mac]=application/x-zyltools-macro
    [notes]=text/plain
)
for file in "${!expected[@]}"; do
    seen=$(content_type "$stage/files/$file")
    [ "$seen" = "${expected[$file]}" ] || fail "$file is $seen, not ${expected[$file]}"
done
# Read whole, since grep -q ending early would break the pipe into gio.
for type in application/x-zyltools-macro text/plain; do
    registered=$(gio mime "$type")
    grep -qx "[[:space:]]*$entry" <<<"$registered" || fail "$entry is not registered for $type"
done
grep -q "^Default application.*: $entry" <<<"$(gio mime application/x-zyltools-macro)" ||
    fail "$entry is not the default for macro files"

for page in "$share"/man/man1/vantrel.1 "$share"/man/man1/vantrel-convert.1; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" \
        2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: $warnings"
done
rm -rf "$stage"
