# Private PostgreSQL clusters: start, stop, migrate. Source after common.sh.

# The sessions one application server holds at most ([Limits] MaxSessions); the clusters are
# sized for them, with room for the servers' own connections and the operator's.
ZELTO_MAX_SESSIONS=${ZELTO_MAX_SESSIONS:-500}
# The temporary files one backend may fill (sorts and hashes that do not fit in memory): a
# session's query cannot fill the disk. Only a superuser can change it.
ZELTO_PG_TEMP_FILE_LIMIT=${ZELTO_PG_TEMP_FILE_LIMIT:-2GB}
# The memory one process of the cluster may map, in MB (its address space: the shared memory and
# the program count too; 0: no limit). A statement that would need more (a string_agg of large
# texts) fails with "out of memory" in its own session; without the limit the kernel's
# out-of-memory killer ends some backend instead, and PostgreSQL then restarts every session of
# the cluster. One user holds at most [Limits] MaxSessionsPerUser (10) sessions, so its statements
# map at most ten times this at once.
ZELTO_PG_PROCESS_MEMORY_MB=${ZELTO_PG_PROCESS_MEMORY_MB:-1024}
PG_CTL_WAIT=300
# psql and pg_isready of the clusters' own version, started directly: the ones on PATH are a Perl
# wrapper that looks for a version first (about 0.1 s of CPU a start on the development machine,
# and scripts/run starts psql some twenty times).
PG_PSQL=$PG_BIN/psql
[ -x "$PG_PSQL" ] || PG_PSQL=psql
PG_ISREADY=$PG_BIN/pg_isready
[ -x "$PG_ISREADY" ] || PG_ISREADY=pg_isready

# pg_cluster_start DIR PORT [durable|throwaway]: initialises DIR on first use and starts it on
# 127.0.0.1:PORT with its socket in DIR. Only the owning account (and root) can enter DIR, so the
# socket's trust login reaches no one else. A durable cluster (the default) keeps fsync on; only
# a throwaway one (the tests') may lose its data in a crash of the machine, for speed: it also
# writes no full pages into its log (every test database it clones is a checkpoint, after which
# the next change of each page would log the whole page; a stopped server tears no pages).
# JIT compilation is off: the lists send each query once as text, and compiling a wide list query
# took longer (one to three seconds) than running it. Starting and stopping wait up to five
# minutes (PG_CTL_WAIT): a start or stop takes seconds, but many on a loaded machine, and a wait
# given up too early leaves a cluster running that the caller takes for stopped or failed.
pg_cluster_start() {
    local dir=$1 port=$2 mode=${3:-durable}
    local fsync=on pages=on
    [ "$mode" = throwaway ] && fsync=off pages=off
    local connections=$((ZELTO_MAX_SESSIONS + 60))
    mkdir -p "$dir"
    [ "$EUID" = 0 ] && chown postgres:postgres "$dir"
    chmod 0700 "$dir"
    if [ ! -f "$dir/data/PG_VERSION" ]; then
        as_pg_owner "$PG_BIN/initdb" -D "$dir/data" -U postgres -E UTF8 --locale=C.UTF-8 \
            --auth-local=trust --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1 \
            || { cat "$dir/initdb.log" >&2; die "initdb failed in $dir"; }
    fi
    if as_pg_owner "$PG_BIN/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
        return 0
    fi
    # The postmaster and every backend it starts inherit the limit of the shell that starts it.
    (
        drop_pause_pipe
        if [ "$ZELTO_PG_PROCESS_MEMORY_MB" -gt 0 ]; then
            ulimit -v $((ZELTO_PG_PROCESS_MEMORY_MB * 1024))
        fi
        as_pg_owner "$PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t "$PG_CTL_WAIT" \
            -o "$(_pg_options "$dir" "$port" "$fsync" "$pages" "$connections")" start >/dev/null
    ) || { tail -20 "$dir/server.log" >&2; die "PostgreSQL did not start (see $dir/server.log)"; }
}

# _pg_options DIR PORT FSYNC FULL_PAGE_WRITES CONNECTIONS: the postmaster's command-line options.
_pg_options() {
    echo "-p $2 -k $1 -c listen_addresses=127.0.0.1 -c fsync=$3 -c full_page_writes=$4 -c max_connections=$5 -c temp_file_limit=$ZELTO_PG_TEMP_FILE_LIMIT -c jit=off"
}

# pg_cluster_supervise DIR PORT PIDFILE ENDEDFILE: as pg_cluster_start for a durable cluster, but
# the postmaster runs under scripts/lib/supervise (its process id in PIDFILE, the supervisor's in
# PIDFILE.supervisor, each end of it a line in ENDEDFILE), which starts it again, with growing
# pauses, whenever it ends by a failure: a postmaster whose recovery failed (a full disk) or that
# was killed comes back by itself once it can. Its log, and the supervisor's lines, go to
# DIR/server.log. Stopped by a TERM to the supervisor, which shuts the cluster down fast (as
# pg_ctl -m fast) and waits for it. Returns once the cluster takes connections; stops with the end
# of the log when the first start fails. A cluster already running (started by pg_ctl or a
# supervisor) is left as it is. A postmaster started by hand in the supervised one's place
# (pg_ctl restart) is taken back by the supervisor: restarted under it once it takes connections.
pg_cluster_supervise() {
    local dir=$1 port=$2 pidfile=$3 endedfile=$4 start=$SECONDS
    local connections=$((ZELTO_MAX_SESSIONS + 60))
    local -a options
    mkdir -p "$dir"
    [ "$EUID" = 0 ] && chown postgres:postgres "$dir"
    chmod 0700 "$dir"
    if [ ! -f "$dir/data/PG_VERSION" ]; then
        as_pg_owner "$PG_BIN/initdb" -D "$dir/data" -U postgres -E UTF8 --locale=C.UTF-8 \
            --auth-local=trust --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1 \
            || { cat "$dir/initdb.log" >&2; die "initdb failed in $dir"; }
    fi
    if as_pg_owner "$PG_BIN/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
        return 0
    fi
    read -r -a options <<<"$(_pg_options "$dir" "$port" on on "$connections")"
    rm -f "$endedfile"
    (
        drop_pause_pipe
        if [ "$ZELTO_PG_PROCESS_MEMORY_MB" -gt 0 ]; then
            ulimit -v $((ZELTO_PG_PROCESS_MEMORY_MB * 1024))
        fi
        # The postmaster must be the supervised process itself (a wrapper that forks would take
        # the stop signal, not the postmaster): as root it is entered with the owner's ids.
        owner=()
        [ "$EUID" = 0 ] && owner=(setpriv --reuid=postgres --regid=postgres --init-groups --)
        # SIGINT is PostgreSQL's fast shutdown: sessions are ended and the cluster stops at once.
        exec nohup bash "$ZELTO_ROOT/scripts/lib/supervise" --name postgres --pid-file "$pidfile" --ended-file "$endedfile" \
            --stop-signal INT --stop-timeout "$PG_CTL_WAIT" --take-back "$dir/data/postmaster.pid" \
            -- "${owner[@]}" "$PG_BIN/postgres" -D "$dir/data" "${options[@]}" >>"$dir/server.log" 2>&1 </dev/null
    ) &
    echo $! >"$pidfile.supervisor"
    local supervisor=$!
    until "$PG_ISREADY" -q -h "$dir" -p "$port" -d postgres -U postgres; do
        if [ -s "$endedfile" ] || ! kill -0 "$supervisor" 2>/dev/null; then
            kill "$supervisor" 2>/dev/null || true
            tail -20 "$dir/server.log" >&2
            die "PostgreSQL did not start (see $dir/server.log)"
        fi
        [ $((SECONDS - start)) -lt "$PG_CTL_WAIT" ] || die "PostgreSQL does not take connections after $PG_CTL_WAIT s (see $dir/server.log)"
        pause 0.2
    done
}

pg_cluster_stop() {
    local dir=$1
    [ -f "$dir/data/PG_VERSION" ] || return 0
    as_pg_owner "$PG_BIN/pg_ctl" -D "$dir/data" -m fast -w -t "$PG_CTL_WAIT" stop >/dev/null 2>&1 || true
}

# pg_psql DIR PORT DB ARGS...: psql as the cluster's superuser over its socket.
pg_psql() {
    local dir=$1 port=$2 db=$3
    shift 3
    "$PG_PSQL" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -U postgres -d "$db" "$@"
}

# The password hash every demo user gets in the test cluster: a stand-in no password matches.
ZELTO_TEST_DEMO_HASH='pbkdf2-sha256$1$c2FsdA==$aGFzaA=='

# pg_migrate HOST PORT DB [FOLDER [PREFIX [PSQL_ARGS...]]]: applies every FOLDER/NNNN_*.sql
# (default db/migrations) not yet recorded, in order, each in one transaction together with its
# record (the file name, after PREFIX), so a failing file changes nothing and the files before it
# stay applied. Beside db/migrations, the routine files of db/routines (functions, procedures and
# views, one current text each) are applied whenever their text changed, at the place their first
# line names (scripts/lib/migrate-plan; docs/build.md). PSQL_ARGS go to the psql that runs the
# files (for example -v name=value for the files' :'name' variables). One psql runs them all:
# starting psql and connecting twice per file cost more than most files themselves. Each file
# starts from a session as a new one finds it: after most files DISCARD ALL drops what the file
# left in its session (settings, temporary tables and pg_temp helpers, prepared statements, locks,
# listens); a new backend per file cost more CPU of the cluster than most files (its catalogue
# caches built anew each time). A file that changes a database's or a role's settings (the search
# path) is followed by a new session instead, since those apply only from a session's start.
pg_migrate() {
    local dir=$1 port=$2 db=$3 folder=${4:-${ZELTO_MIGRATIONS:-$ZELTO_ROOT/db/migrations}} prefix=${5:-}
    local psql_args=("${@:6}")
    local routines='' work files routine_files again
    local base=${folder%/}
    [ "${base##*/}" = migrations ] && [ -d "${base%/*}/routines" ] && routines=${base%/*}/routines
    work=$(mktemp -d)
    # One psql makes the record tables and reads them, each row tagged with its table.
    local setup=(-c "CREATE TABLE IF NOT EXISTS public.schema_migrations (version text PRIMARY KEY, applied_at timestamptz NOT NULL DEFAULT now())"
                 -c "SELECT 'm ' || version FROM public.schema_migrations")
    [ -n "$routines" ] && setup+=(
        -c "CREATE TABLE IF NOT EXISTS public.schema_routines (file text PRIMARY KEY, sha256 text NOT NULL, applied_at timestamptz NOT NULL DEFAULT now())"
        -c "SELECT 'r ' || file || ' ' || sha256 FROM public.schema_routines")
    pg_psql "$dir" "$port" "$db" -tA "${setup[@]}" >"$work/state" || { rm -rf "$work"; die "the database $db cannot be read"; }
    sed -n 's/^m //p' "$work/state" >"$work/applied"
    sed -n 's/^r //p' "$work/state" >"$work/recorded"
    _pg_run_plan "$folder" "$prefix" "$work/applied" "$routines" "$work/recorded"
    read -r files routine_files <"$work/counts"
    # A migration may drop a routine whose file did not change (a view dropped before a column
    # change, a CASCADE): after migrations ran, such a file is applied again.
    if [ -n "$routines" ] && [ "$files" -gt 0 ]; then
        local schemas
        schemas=$(cd "$routines" && for s in */; do s=${s%/}; [[ $s =~ ^[a-z_0-9]+$ ]] && printf "'%s'," "$s"; done)
        pg_psql "$dir" "$port" "$db" -tA -c \
            "SELECT n.nspname || '/' || p.proname FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
             WHERE n.nspname IN (${schemas%,})
             UNION SELECT n.nspname || '/' || c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
             WHERE c.relkind = 'v' AND n.nspname IN (${schemas%,})" >"$work/existing"
        _pg_run_plan "$folder" "$prefix" "$work/applied" "$routines" "$work/recorded" --missing "$work/existing"
        read -r _ again <"$work/counts"
        routine_files=$((routine_files + again))
    fi
    rm -rf "$work"
    say "${base##*/}: $files new file(s) applied${routines:+, $routine_files routine file(s)}"
}

# _pg_run_plan PLANNER_ARGS...: plans with scripts/lib/migrate-plan into $work/script (its counts
# in $work/counts) and runs the script; on a failure it names the file that failed and stops.
# Uses pg_migrate's dir, port, db, folder, work and psql_args.
_pg_run_plan() {
    local status=0 failed
    if ! "$ZELTO_PYTHON" "$ZELTO_ROOT/scripts/lib/migrate-plan" "$@" >"$work/script" 2>"$work/counts"; then
        cat "$work/counts" >&2
        rm -rf "$work"
        die "the migrations of $folder cannot be planned"
    fi
    : >"$work/output"
    if [ -s "$work/script" ]; then
        pg_psql "$dir" "$port" "$db" "${psql_args[@]}" -f "$work/script" >"$work/output" || status=$?
        grep -v '^zelto-' "$work/output" || true
    fi
    if [ "$status" != 0 ]; then
        failed=$(grep -E '^zelto-(migration|routine) ' "$work/output" | tail -1 | cut -d' ' -f2)
        rm -rf "$work"
        die "${failed:-the routine files} failed; the database is as it was before it"
    fi
}
