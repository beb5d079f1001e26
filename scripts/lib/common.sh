# Shared shell helpers for the scripts in this folder. Source, do not run.
set -euo pipefail

ZELTO_ROOT=$(cd "${BASH_SOURCE[0]%/*}/../.." && pwd)
ZELTO_BUILD=${ZELTO_BUILD:-$ZELTO_ROOT/build}
# The checkout's own state (database pointers, pids, logs, the client's program folder): var/ of
# the checkout, or the folder ZELTO_VAR names (a second state beside a developer's running one).
ZELTO_VAR=${ZELTO_VAR:-$ZELTO_ROOT/var}
case $ZELTO_VAR in /*) ;; *) ZELTO_VAR=$PWD/$ZELTO_VAR ;; esac
PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}
# The scripts' Python: the system's own, which scripts/setup installs the packages for, rather than
# whatever comes first on PATH. A version manager's shim there started each run through two shell
# scripts (1.2 s of CPU a start on the development machine against 0.1 s), and scripts/run plans
# its migrations with three such runs. ZELTO_PYTHON names another.
if [ -z "${ZELTO_PYTHON:-}" ]; then
    if [ -x /usr/bin/python3 ]; then ZELTO_PYTHON=/usr/bin/python3; else ZELTO_PYTHON=python3; fi
fi

say() { printf '%s\n' "$*" >&2; }
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

# ZELTO_JOBS caps the parallel build and test jobs (several checkouts building on one machine).
jobs_count() {
    local n
    n=${ZELTO_JOBS:-$(nproc 2>/dev/null || echo 2)}
    echo "$n"
}

# A short stable hash of a path, so that two checkouts never share a cluster folder.
path_hash() {
    local hash
    hash=$(printf '%s' "$1" | sha256sum)
    echo "${hash:0:12}"
}

# True when something listens on 127.0.0.1:$1. The connection is opened and closed by a
# redirection of a builtin, in this shell: the scripts ask this in loops while a server starts, and
# on this kind of machine every process (even a subshell) costs milliseconds of CPU.
port_in_use() { { true 3<>"/dev/tcp/127.0.0.1/$1"; } 2>/dev/null; }

# port_listeners PORT: the ids of the processes that listen on TCP PORT (any address), one a line:
# the sockets in LISTEN state from the kernel's tables, then who holds them open. Another user's
# process is named only to root; for anyone else it is missing from the list.
port_listeners() {
    local hex file inode
    local -a inodes=()
    printf -v hex '%04X' "$1"
    for file in /proc/net/tcp /proc/net/tcp6; do
        [ -r "$file" ] || continue
        # sl local remote state queues timer retransmits uid timeout inode ...
        while read -r _ local _ state _ _ _ _ _ inode _; do
            [ "$state" = 0A ] && [ "${local##*:}" = "$hex" ] && inodes+=("$inode")
        done <"$file"
    done
    for inode in "${inodes[@]}"; do
        # Processes that end meanwhile make find fail: what it found still counts.
        find /proc/[0-9]*/fd -maxdepth 1 -lname "socket:\\[$inode\\]" 2>/dev/null || true
    done | cut -d/ -f3 | sort -u
}

# pause SECONDS: waits without starting a process (sleep is one, each time a loop waits): a read
# with a time limit on a pipe that never brings anything, opened on the first pause and kept.
# A program started to outlive the script goes without it (drop_pause_pipe in its subshell).
_pause_fd=''
pause() {
    [ -n "$_pause_fd" ] || exec {_pause_fd}<> <(:)
    read -r -t "$1" -u "$_pause_fd" _ || true
}

# drop_pause_pipe: closes pause's pipe in this (sub)shell, before it starts a program that lives on.
drop_pause_pipe() {
    [ -z "$_pause_fd" ] || exec {_pause_fd}>&-
    _pause_fd=''
}

# kernel_port_range: "LOW HIGH", the range the kernel hands out for the own ends of outgoing
# connections (ip_local_port_range); "1 0" (no range) when it leaves nothing from 10000 up outside
# it, so that any free port will do.
kernel_port_range() {
    local low=32768 high=60999
    read -r low high </proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || true
    if [ "$low" -le 10000 ] && [ "$high" -ge 65535 ]; then low=1 high=0; fi
    echo "$low $high"
}

# free_port [START [LOW HIGH]]: the first port from START (55432) up that nothing listens on and
# that lies outside the range the kernel hands out for the own ends of outgoing connections
# (kernel_port_range, or LOW HIGH in its place): a port in that range that is free when looked at
# may be a connection's own end by the time a server binds it ("Address already in use"), which
# right after a test run, with thousands of connections just closed, it often is. Ports inside the
# range are stepped over; past 65535 the search goes on from 10000.
free_port() {
    local p=${1:-55432} low=${2:-} high=${3:-} tries
    if [ -z "$low" ]; then
        read -r low high < <(kernel_port_range)
    elif [ "$low" -le 10000 ] && [ "$high" -ge 65535 ]; then
        low=1 high=0
    fi
    for ((tries = 0; tries < 65536; tries++)); do
        [ "$p" -gt 65535 ] && p=10000
        if [ "$p" -ge "$low" ] && [ "$p" -le "$high" ]; then
            p=$((high + 1))
            continue
        fi
        port_in_use "$p" || { echo "$p"; return 0; }
        p=$((p + 1))
    done
    die "no free port found outside the kernel's range $low-$high"
}

# random_free_port: a port from 10000 up that nothing listens on, at random and outside the range
# the kernel hands out for the own ends of connections (ip_local_port_range): a port in that range
# that nothing listens on may still be the own end of some connection, and a server cannot bind
# it; on a machine with many connections open (tests, benchmarks) it often is.
random_free_port() {
    local low high p tries
    read -r low high < <(kernel_port_range)
    for ((tries = 0; tries < 200; tries++)); do
        p=$((10000 + (RANDOM * 32768 + RANDOM) % 55536))
        if [ "$p" -ge "$low" ] && [ "$p" -le "$high" ]; then continue; fi
        port_in_use "$p" || { echo "$p"; return 0; }
    done
    die "no free port found outside the kernel's range $low-$high"
}

# Runs a command as the account that owns the PostgreSQL cluster (PostgreSQL refuses root).
as_pg_owner() {
    if [ "$EUID" = 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}
