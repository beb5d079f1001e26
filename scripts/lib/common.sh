# Shared shell helpers for the scripts in this folder. Source, do not run.
set -euo pipefail

ZELTO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
ZELTO_BUILD=${ZELTO_BUILD:-$ZELTO_ROOT/build}
# The checkout's own state (database pointers, pids, logs, the client's program folder): var/ of
# the checkout, or the folder ZELTO_VAR names (a second state beside a developer's running one).
ZELTO_VAR=${ZELTO_VAR:-$ZELTO_ROOT/var}
case $ZELTO_VAR in /*) ;; *) ZELTO_VAR=$PWD/$ZELTO_VAR ;; esac
PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}

say() { printf '%s\n' "$*" >&2; }
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

# ZELTO_JOBS caps the parallel build and test jobs (several checkouts building on one machine).
jobs_count() {
    local n
    n=${ZELTO_JOBS:-$(nproc 2>/dev/null || echo 2)}
    echo "$n"
}

# A short stable hash of a path, so that two checkouts never share a cluster folder.
path_hash() { printf '%s' "$1" | sha256sum | cut -c1-12; }

# True when something listens on 127.0.0.1:$1.
port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

free_port() {
    local p=${1:-55432}
    while port_in_use "$p"; do p=$((p + 1)); done
    echo "$p"
}

# Runs a command as the account that owns the PostgreSQL cluster (PostgreSQL refuses root).
as_pg_owner() {
    if [ "$(id -u)" = 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}
