#!/usr/bin/env bash
# The business subsystems are peers: none includes another's headers, each reaches the others
# through their contracts (src/contracts) and the frame by a plain call. The includes still left
# are listed in peers.allow, each with why; a new one fails, and so does a listed one that is
# gone, so the list only shrinks.
source "$(dirname "$0")/../../scripts/lib/common.sh"
set +e
allow="$(cd "$(dirname "$0")" && pwd)/peers.allow"
cd "$ZELTO_ROOT/src" || exit 1

business="intake auctions inventory parties accounting reports"
pattern=$(echo "$business" | tr ' ' '|')
found=$(for folder in $business; do
    grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($pattern)/" "$folder" 2>/dev/null \
        | grep -vE "^$folder/[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*\"$folder/" \
        | sed -E 's/^([^:]*):[0-9]+:.*"([^"]*)".*/\1 \2/'
done | sort -u)
listed=$(grep -vE '^[[:space:]]*(#|$)' "$allow" | awk '{print $1, $2}' | sort -u)

failures=0
while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    echo "FAIL: ${hit% *} includes ${hit#* }, a header of another subsystem (reach it through its contract)"
    failures=$((failures + 1))
done < <(comm -23 <(echo "$found") <(echo "$listed"))
while IFS= read -r gone; do
    [ -n "$gone" ] || continue
    echo "FAIL: peers.allow lists ${gone% *} including ${gone#* }, which it no longer does: drop the line"
    failures=$((failures + 1))
done < <(comm -13 <(echo "$found") <(echo "$listed"))
# Every listed include says why.
while IFS= read -r bare; do
    echo "FAIL: peers.allow: '$bare' gives no reason"
    failures=$((failures + 1))
done < <(grep -vE '^[[:space:]]*(#|$)' "$allow" | awk 'NF < 3')
[ "$failures" -eq 0 ] && echo "PASS: $(echo "$listed" | grep -c .) includes between subsystems left, each listed with its reason"
exit $((failures > 0))
