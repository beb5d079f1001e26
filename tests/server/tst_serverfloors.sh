#!/usr/bin/env bash
# The servers' includes are rooted at server/ ("core/serverlog.h", "app/router.h"), as the
# client's are at src/: a bare name ("filestore.h") could mean a file of another folder, and the
# client has a filestore.h of its own. The shared core includes nothing of a server, and no
# server includes another's folder: the bid server, the licence parser and the stand-in build on
# the core alone, and the simulator's library on the core. The bid server's main() alone may name
# the simulator, whose library the program links for its `simulate` command.
source "$(dirname "$0")/../../scripts/lib/common.sh"
set +e
cd "$ZELTO_ROOT/server" || exit 1

declare -A forbidden=(
    [core]="app bid bidsim licenseparser standin"
    [bid]="app bidsim licenseparser standin"
    [bidsim]="app licenseparser standin"
    [licenseparser]="app bid bidsim standin"
    [standin]="app bid bidsim licenseparser"
    [app]="bid bidsim licenseparser standin"
)

failures=0
for folder in */; do
    folder=${folder%/}
    if [ -z "${forbidden[$folder]+set}" ]; then
        echo "FAIL: server/$folder is a folder this check does not know: say what it may include"
        failures=$((failures + 1))
        continue
    fi
    pattern=$(echo "${forbidden[$folder]}" | tr ' ' '|')
    while IFS= read -r hit; do
        echo "FAIL: $hit reaches into another server's folder from $folder"
        failures=$((failures + 1))
    done < <(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($pattern)/" "$folder" |
             grep -vE '^bid/main\.cpp:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*"bidsim/')
    while IFS= read -r hit; do
        echo "FAIL: $hit is not rooted at server/"
        failures=$((failures + 1))
    done < <(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"[^\"/]+\"" "$folder")
done

# One rooted name, one file: no header of the servers has the path of one of the client's.
while IFS= read -r header; do
    if [ -e "$ZELTO_ROOT/src/$header" ]; then
        echo "FAIL: \"$header\" is both server/$header and src/$header"
        failures=$((failures + 1))
    fi
done < <(find . -name '*.h' | sed 's|^\./||')

[ "$failures" -eq 0 ] && echo "PASS: every server include is rooted and stays on its own side"
exit $((failures > 0))
