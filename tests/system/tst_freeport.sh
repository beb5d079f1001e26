#!/usr/bin/env bash
# The port scripts/run gives a new database: free, and never one the kernel may hand out as the
# own end of an outgoing connection, where the server's bind can fail although nothing listens.
source "$(dirname "$0")/../../scripts/lib/common.sh"
set +e
failures=0
check() { # NAME CONDITION...
    local name=$1
    shift
    if "$@"; then echo "PASS: $name"; else echo "FAIL: $name"; failures=$((failures + 1)); fi
}
outside() { [ "$1" -lt "$2" ] || [ "$1" -gt "$3" ]; }
free() { ! port_in_use "$1"; }

# start LOW HIGH (empty: the kernel's own range) | what must hold of the port chosen
p=$(free_port 55432 50000 60000)
check "a start inside the range steps past it" test "$p" -gt 60000
check "the port past the range is free" free "$p"
p=$(free_port 40000 50000 60000)
check "a start below the range stays below it" test "$p" -ge 40000 -a "$p" -lt 50000
check "the port below the range is free" free "$p"
p=$(free_port 64000 50000 65535)
check "a range up to the last port goes on from 10000" test "$p" -ge 10000 -a "$p" -lt 50000
p=$(free_port 55432 1024 65535)
check "a range without room outside is no bar" test "$p" -ge 55432
read -r low high </proc/sys/net/ipv4/ip_local_port_range
p=$(free_port)
check "the default lies outside this kernel's range $low-$high" outside "$p" "$low" "$high"
check "the default is free" free "$p"
exit $((failures > 0))
