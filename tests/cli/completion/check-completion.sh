#!/usr/bin/env bash
# Installs the build into a scratch prefix and completes both programs' command lines with bash
# and bash-completion, as an interactive shell does: the completions load from where
# bash-completion looks for them, and COMP_WORDS drives each command's function. Needs
# scripts/require.sh cli.
# Usage: check-completion.sh BUILD_DIR STAGE PROGRAM... (the programs the build installs)
set -uo pipefail
export LC_ALL=C
build_dir=$1
stage=$2
shift 2
programs=("$@")
fail() { echo "check-completion: $*" >&2; exit 1; }

rm -rf "$stage"
cmake --install "$build_dir" --prefix "$stage/usr" >/dev/null || fail "cmake --install failed"
# Only the staged tree and the system's; the user's own completions stay out.
export XDG_DATA_DIRS=$stage/usr/share:/usr/share BASH_COMPLETION_USER_DIR=$stage/none
source /usr/share/bash-completion/bash_completion || fail "bash-completion is not installed"

for program in "${programs[@]}"; do
    __load_completion "$program" || fail "bash-completion finds no completion for $program"
    function=_${program//-/_}
    [[ $(complete -p "$program") == "complete -F $function $program" ]] ||
        fail "$program completes with: $(complete -p "$program")"
done

mkdir -p "$stage/files/sub folder"
cd "$stage/files" || exit 1
touch -- a.mac b.txt notes -dash

# completed LINE EXPECTED: completes LINE (words split at spaces, the last one completed, an
# empty last word when LINE ends in a space) and compares the sorted candidates with EXPECTED.
completed() {
    local line=$1 expected=$2 function
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line COMP_POINT=${#line}
    function=$(complete -p "${COMP_WORDS[0]}" | sed 's/.*-F \([^ ]*\).*/\1/')
    COMPREPLY=()
    "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' ')
    [[ $got == "$expected" ]] || fail "'$line' completes to '$got', not '$expected'"
}

all_files="-dash a.mac b.txt notes sub folder"
completed "vantrel-convert --" "-- --beside --check --help --quiet --textconv --version"
completed "vantrel-convert --ch" "--check"
completed "vantrel-convert --quiet a.mac " "$all_files"
completed "vantrel-convert --check --" "-- --check --help --quiet --version"
completed "vantrel-convert a.mac --beside -" "-- --beside --help --quiet --version"
completed "vantrel-convert " "$all_files"
completed "vantrel-convert a" "a.mac"
completed "vantrel-convert a.mac " "$all_files"
completed "vantrel-convert a.mac b.txt " ""
completed "vantrel-convert - " "$all_files"
completed "vantrel-convert --check a.mac b.txt " "$all_files"
completed "vantrel-convert --beside a.mac notes b" "b.txt"
completed "vantrel-convert -- -" "-dash"
completed "vantrel-convert --textconv -- " "$all_files"
completed "vantrel-convert --textconv a.mac " ""
completed "vantrel-convert sub" "sub folder"
if [[ " ${programs[*]} " == *" vantrel "* ]]; then
    completed "vantrel " "$all_files"
    completed "vantrel -" "-platform"
    completed "vantrel -platform " "wayland xcb"
    completed "vantrel -platform xcb " "$all_files"
    completed "vantrel a.mac " ""
fi
rm -rf "$stage"
