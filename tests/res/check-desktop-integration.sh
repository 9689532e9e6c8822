#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the desktop integration with the desktop's
# own tools: the desktop entry and the AppStream metainfo pass their validators; the MIME database
# built from our package, as the packaging triggers build it, knows a macro file by its content
# whatever its name; the desktop opens that type with our entry, and no other type by default;
# a macro file shows our icon for it; the manual pages render without a warning. Needs scripts/require.sh desktop.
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
# Read whole, since grep -q ending early would break the pipe into gio. Every type the entry
# lists opens with it, and only the macro type makes it the default: installing Vantrel never
# takes text files, or any other type, from the application that opens them.
default_of() {
    gio mime "$1" | sed -n 's/^Default application for .*: //p'
}
listed=$(sed -n 's/^MimeType=//p' "$share/applications/$entry" | tr ';' ' ')
for type in $listed text/plain; do
    registered=$(gio mime "$type")
    if [ "$type" = application/x-zyltools-macro ]; then
        grep -qx "[[:space:]]*$entry" <<<"$registered" || fail "$entry is not registered for $type"
        [ "$(default_of "$type")" = "$entry" ] || fail "$entry is not the default for $type"
    else
        [ "$(default_of "$type")" != "$entry" ] || fail "$entry made itself the default for $type"
    fi
done

# The file manager's icon for a macro file: the first name gio gives it that the icon theme
# holds is ours, installed in every size.
icon_file() {
    compgen -G "$share/icons/hicolor/*/mimetypes/$1.*" || compgen -G "/usr/share/icons/*/*/*/$1.*"
}
icons=$(gio info -a standard::icon "$stage/files/edited.mac" | sed -n 's/^ *standard::icon: //p')
shown=
for name in ${icons//,/ }; do
    if icon_file "$name" >/dev/null; then
        shown=$name
        break
    fi
done
[ "$shown" = application-x-zyltools-macro ] || fail "a macro file shows the icon '$shown' ($icons)"
for size in 16x16 32x32 48x48 64x64 128x128 256x256 scalable; do
    compgen -G "$share/icons/hicolor/$size/mimetypes/$shown.*" >/dev/null ||
        fail "no $size $shown icon installed"
done

for page in "$share"/man/man1/vantrel.1 "$share"/man/man1/vantrel-convert.1; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" \
        2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: $warnings"
done
rm -rf "$stage"
