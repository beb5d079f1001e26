#!/usr/bin/env bash
# The client's libraries stand on floors, each linking only those below it: the frame (with
# common) at the bottom, then printing, then intake and auctions, inventory, parties, and
# accounting and reports at the top. An include that reaches up a floor ties a lower library to
# an upper one, so each folder lists the folders it must never include. The contracts (what each
# subsystem may be asked by the others) stand beside the frame: every library may include them,
# and they include no library above the frame.
source "$(dirname "$0")/../../scripts/lib/common.sh"
set +e
cd "$ZELTO_ROOT/src" || exit 1

upper_of_frame="printing intake auctions inventory parties accounting reports app"
declare -A forbidden=(
    [common]="frame contracts $upper_of_frame"
    [contracts]="$upper_of_frame"
    [frame]="$upper_of_frame"
    [printing]="intake auctions inventory parties accounting reports app"
    [intake]="inventory parties accounting reports app"
    [auctions]="inventory parties accounting reports app"
    [inventory]="parties accounting reports app"
    [parties]="accounting reports app"
    [accounting]="reports app"
    [reports]="accounting app"
)

failures=0
for folder in "${!forbidden[@]}"; do
    pattern=$(echo "${forbidden[$folder]}" | tr ' ' '|')
    while IFS= read -r hit; do
        echo "FAIL: $hit reaches up from $folder"
        failures=$((failures + 1))
    done < <(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"(\.\./)*($pattern)/" "$folder" 2>/dev/null)
done
[ "$failures" -eq 0 ] && echo "PASS: no include reaches up a floor"
exit $((failures > 0))
