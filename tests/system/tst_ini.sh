#!/usr/bin/env bash
# The settings files scripts/run reads and writes (the servers' appserver.ini, the client's
# zelto.INI): keys found and changed in the right section, whatever the case of their names and
# whether the file came from Windows, and every line they do not touch kept.
source "$(dirname "$0")/../../scripts/lib/common.sh"
source "$ZELTO_ROOT/scripts/lib/ini.sh"
set +e
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# expect NAME WANTED GOT: one check, with both texts shown when they differ.
expect() {
    if [ "$2" = "$3" ]; then
        echo "PASS: $1"
    else
        echo "FAIL: $1"
        printf '  wanted: %q\n  got:    %q\n' "$2" "$3"
        failures=$((failures + 1))
    fi
}

# given TEXT: the file the next check works on ($work/file), with exactly that content.
given() { printf '%b' "$1" >"$work/file"; }

servers='[Server]\nPort=9201\nAddress=127.0.0.1\nCertificate=tls/server.crt\n\n[Database]\nPort=55432\nName=zelto\n'

# ini_get | file | section key | wanted
while IFS='|' read -r name text section key wanted; do
    given "$text"
    expect "get: $name" "$wanted" "$(ini_get "$work/file" "$section" "$key")"
done <<EOF
the key of its own section|$servers|Server|Port|9201
the same key of another section|$servers|Database|Port|55432
names in another case|$servers|server|CERTIFICATE|tls/server.crt
a key the section lacks|$servers|Database|Address|
a section the file lacks|$servers|Release|Folder|
a value holding an equals sign|[A]\nQuery=a=b\n|A|Query|a=b
a key only the start of another|[A]\nPortable=1\n|A|Port|
CRLF line ends|[Server]\r\nPort=9201\r\n|Server|Port|9201
the first of two|[A]\nK=1\nK=2\n|A|K|1
a last line without its end|[A]\nK=1|A|K|1
EOF
expect "get: a missing file" "" "$(ini_get "$work/none" Server Port)"

# ini_set | file | section key value | the file after
while IFS='|' read -r name text section key value wanted; do
    given "$text"
    ini_set "$work/file" "$section" "$key" "$value"
    expect "set: $name" "$(printf '%b' "$wanted")" "$(cat "$work/file")"
done <<EOF
a key in its place|[A]\nK=1\nL=2\n[B]\nK=3\n|A|K|9|[A]\nK=9\nL=2\n[B]\nK=3
a key in another case, its doubles gone|[A]\nk=1\nK=2\nL=3\n|a|K|9|[A]\nK=9\nL=3
a new key at the end of its section|[A]\nL=2\n\n[B]\nK=3\n|A|K|9|[A]\nL=2\n\nK=9\n[B]\nK=3
a new key in the last section|[A]\nL=2\n|A|K|9|[A]\nL=2\nK=9
a new section|[A]\nL=2\n|B|K|9|[A]\nL=2\n[B]\nK=9
an empty file||B|K|9|[B]\nK=9
a section twice: the first one|[A]\nL=1\n[B]\n[A]\nK=2\n|A|K|9|[A]\nL=1\nK=9\n[B]\n[A]
a Windows file: written with LF|[A]\r\nK=1\r\nL=2\r\n|A|K|9|[A]\nK=9\nL=2
a value with spaces and slashes|[A]\nK=1\n|A|K|/var/tmp/a b|[A]\nK=/var/tmp/a b
EOF

# ini_has_key | file | key | wanted (yes/no)
while IFS='|' read -r name text key wanted; do
    given "$text"
    got=no
    ini_has_key "$work/file" "$key" && got=yes
    expect "has: $name" "$wanted" "$got"
done <<EOF
a key of any section|[A]\nK=1\n[B]\nBackend=folder\n|Backend|yes
a key in another case|[A]\nbackend=folder\n|Backend|yes
CRLF line ends|[A]\r\nBackend=folder\r\n|Backend|yes
a key that only ends with it|[A]\nPrintBackend=folder\n|Backend|no
a key only named in a value|[A]\nK=Backend=folder\n|Backend|no
a key that only starts with it|[A]\nBackendName=folder\n|Backend|no
EOF
got=no
ini_has_key "$work/none" Backend && got=yes
expect "has: a missing file" no "$got"

# ini_add_key | file | section key value | the file after, byte for byte
bytes() { od -An -c | tr -s ' \n' ' '; }
while IFS='|' read -r name text section key value wanted; do
    given "$text"
    ini_add_key "$work/file" "$section" "$key" "$value"
    expect "add: $name" "$(printf '%b' "$wanted" | bytes)" "$(bytes <"$work/file")"
done <<'EOF'
the top of its section|[A]\nK=1\n[B]\nL=2\n|B|M|3|[A]\nK=1\n[B]\nM=3\nL=2\n
the first of its sections, in another case|[B]\n[B]\n|b|M|3|[B]\nM=3\n[B]\n
a Windows file keeps its line ends|[A]\r\nK=1\r\n|A|M|3|[A]\r\nM=3\nK=1\r\n
a new section after a blank line|[A]\nK=1\n|B|M|3|[A]\nK=1\n\n[B]\nM=3\n
a new section after a last line without its end|[A]\nK=1|B|M|3|[A]\nK=1\n[B]\nM=3\n
an empty file||B|M|3|[B]\nM=3\n
EOF
rm -f "$work/new"
ini_add_key "$work/new" General ServerCertificate /var/tls/server.crt
expect "add: a missing file" "$(printf '[General]\nServerCertificate=/var/tls/server.crt')" "$(cat "$work/new")"

exit $((failures > 0))
