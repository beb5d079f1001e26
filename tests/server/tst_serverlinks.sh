#!/usr/bin/env bash
# The bid server and the licence parser build on the servers' shared core, never on the
# application server: neither program may carry the application server's request router, its
# login check, its file store, its statement gate or its session. The programs are read as built
# (their defined symbols), so a link that pulls those parts in by any path fails here, however the
# libraries are arranged.
#
# Usage: tst_serverlinks.sh NM APPSERVER PROGRAM...
# APPSERVER must hold every part, which proves each pattern still names something real: a renamed
# function would otherwise let the check pass without looking at anything.
set -u
nm_tool=$1
appserver=$2
shift 2

declare -A parts=(
    [router]='findCodedRoute\('
    [login]='checkLogin\(AuthConnections&|checkAccess\(AuthConnections&'
    ["file store"]='FileStore::'
    ["statement gate"]='gateClientStatement\(|statementRefusal\('
    ["application session"]='Session::'
)

symbols() {
    # Demangled names of what the program defines, one a line, without address and kind.
    "$nm_tool" -C --defined-only "$1" | sed -E 's/^[0-9a-fA-F]* *[A-Za-z] //'
}

failures=0
app_symbols=$(symbols "$appserver") || { echo "FAIL: cannot read $appserver"; exit 1; }
for part in "${!parts[@]}"; do
    if ! grep -qE "^(${parts[$part]})" <<<"$app_symbols"; then
        echo "FAIL: the $part pattern '${parts[$part]}' names nothing in $(basename "$appserver"): update this check"
        failures=$((failures + 1))
    fi
done

for program in "$@"; do
    program_symbols=$(symbols "$program") || { echo "FAIL: cannot read $program"; failures=$((failures + 1)); continue; }
    if [ -z "$program_symbols" ]; then
        echo "FAIL: $program defines no symbols (stripped?): nothing can be checked"
        failures=$((failures + 1))
        continue
    fi
    for part in "${!parts[@]}"; do
        hits=$(grep -E "^(${parts[$part]})" <<<"$program_symbols" | head -3)
        if [ -n "$hits" ]; then
            echo "FAIL: $(basename "$program") links the application server's $part:"
            sed 's/^/    /' <<<"$hits"
            failures=$((failures + 1))
        fi
    done
done
[ "$failures" -eq 0 ] && echo "PASS: $(for p in "$@"; do basename "$p"; done | paste -sd ' ') link none of the application server's own parts"
exit $((failures > 0))
