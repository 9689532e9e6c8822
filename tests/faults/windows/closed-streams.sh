#!/usr/bin/env bash
# vantrel-convert.exe started by Wine from a Unix shell with standard streams closed, where Wine
# gives their numbers to files of its own: a failure still exits 1, a success 0, and the
# destination holds the output or stays as it was. Run by CTest in scripts/test-windows.sh's
# Wine prefix. Usage: closed-streams.sh CONVERTER
set -euo pipefail
: "${WINEPREFIX:?the Wine prefix of scripts/test-windows.sh}"
converter=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
printf 'Zyl-KeyMacro\0\0\0\0\x07\0\x05\x01' >a.mac
printf 'bogus\r\n' >bad.txt
printf 'kept' >kept.mac

# The file's text without its CRs; empty for none.
text_of() { tr -d '\r' <"$1" 2>/dev/null || true; }

failures=0
# closed streams | arguments | exit status | a file | the text it must hold
while IFS='|' read -r closed arguments expected file text; do
    # A message written into the Wine server's connection may also leave the program hanging.
    # shellcheck disable=SC2086 # the arguments are words of the table
    (set +e; eval "exec $closed"
        timeout -s KILL 120 wine "$converter" $arguments
        echo $? >status)
    status=$(cat status)
    if [ "$status" != "$expected" ] || [ "$(text_of "$file")" != "$text" ]; then
        echo "with $closed, vantrel-convert $arguments: exit $status, $file holds" \
            "'$(text_of "$file")'; expected exit $expected and '$text'" >&2
        failures=$((failures + 1))
    fi
    rm -f a.txt
done <<'CASES'
>&- 2>&-|a.mac|1|kept.mac|kept
>&- 2>&-|bad.txt kept.mac|1|kept.mac|kept
>&- 2>&-|a.mac a.txt|0|a.txt|P 5 7
<&- >&- 2>&-|bad.txt kept.mac|1|kept.mac|kept
<&- >&- 2>&-|a.mac a.txt|0|a.txt|P 5 7
<&- 2>&-|bad.txt kept.mac|1|kept.mac|kept
2>&-|bad.txt kept.mac|1|kept.mac|kept
>&-|a.mac|1|kept.mac|kept
CASES
exit $((failures > 0))
