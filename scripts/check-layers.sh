#!/usr/bin/env bash
# Fails on an include against the layers' arrows: ui -> frame, convert; convert -> frame's
# backend-neutral headers; cli -> convert, frame; frame -> nothing of ours above it; res/ holds
# the templates both backends read. Nothing in convert/, ui/ or cli/ includes a backend's header,
# a Qt, Windows or POSIX header, or holds a platform conditional: that is frame/'s job.
set -euo pipefail
cd "$(dirname "$0")/.."

# folder -> the folders of ours its files may include from
declare -A allowed=(
    [frame]="frame"
    [convert]="convert frame"
    [ui]="ui frame convert res"
    [cli]="cli convert frame"
    [res]="res frame"
)
backend='^frame/(qt|win32|posix|windows)/'
# <Q...> and <qt...> are Qt's; the rest are Windows' and POSIX's own headers.
platform_header='^(Q[A-Za-z]*|qt.*|windows\.h|winternl\.h|shellapi\.h|shlobj\.h|commctrl\.h|io\.h|'\
'fcntl\.h|unistd\.h|pthread\.h|signal\.h|sys/.*|linux/.*)$'
platform_conditional='^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif).*\b(_WIN32|_WIN64|__linux__|__unix__|__APPLE__|WIN32)\b'

faults=0
fault() {
    echo "check-layers.sh: $1" >&2
    faults=$((faults + 1))
}

while IFS= read -r file; do
    layer=${file%%/*}
    platform_free=false
    [[ $layer == convert || $layer == ui || $layer == cli ]] && platform_free=true
    while IFS= read -r line; do
        number=${line%%:*}
        text=${line#*:}
        if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
            included=${BASH_REMATCH[1]}
            target=${included%%/*}
            [[ $included == */* ]] || continue # a header beside the file
            if ! [[ " ${allowed[$layer]} " == *" $target "* ]]; then
                fault "$file:$number: $layer/ may not include $included"
            elif $platform_free && [[ $included =~ $backend ]]; then
                fault "$file:$number: $layer/ may not include a backend's $included"
            fi
        elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
            if $platform_free && [[ ${BASH_REMATCH[1]} =~ $platform_header ]]; then
                fault "$file:$number: $layer/ may not include <${BASH_REMATCH[1]}>"
            fi
        elif $platform_free && [[ $text =~ $platform_conditional ]]; then
            fault "$file:$number: $layer/ may not hold a platform conditional"
        fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*(include|if|ifdef|ifndef|elif)' "$file")
done < <(git ls-files -- 'frame/*.h' 'frame/*.cpp' 'convert/*.h' 'convert/*.cpp' 'ui/*.h' \
    'ui/*.cpp' 'cli/*.h' 'cli/*.cpp' 'res/*.h' 'res/*.cpp')

if [ "$faults" -gt 0 ]; then
    echo "check-layers.sh: $faults includes against the layers (README, Finding your way)" >&2
    exit 1
fi
