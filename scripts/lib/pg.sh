# Private PostgreSQL clusters: start, stop, migrate. Source after common.sh.

# The sessions one application server holds at most ([Limits] MaxSessions); the clusters are
# sized for them, with room for the servers' own connections and the operator's.
ZELTO_MAX_SESSIONS=${ZELTO_MAX_SESSIONS:-500}
# The temporary files one backend may fill (sorts and hashes that do not fit in memory): a
# session's query cannot fill the disk. Only a superuser can change it.
ZELTO_PG_TEMP_FILE_LIMIT=${ZELTO_PG_TEMP_FILE_LIMIT:-2GB}
PG_CTL_WAIT=300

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
    [ "$(id -u)" = 0 ] && chown postgres:postgres "$dir"
    chmod 0700 "$dir"
    if [ ! -f "$dir/data/PG_VERSION" ]; then
        as_pg_owner "$PG_BIN/initdb" -D "$dir/data" -U postgres -E UTF8 --locale=C.UTF-8 \
            --auth-local=trust --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1 \
            || { cat "$dir/initdb.log" >&2; die "initdb failed in $dir"; }
    fi
    if as_pg_owner "$PG_BIN/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
        return 0
    fi
    as_pg_owner "$PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t "$PG_CTL_WAIT" \
        -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=$fsync -c full_page_writes=$pages -c max_connections=$connections -c temp_file_limit=$ZELTO_PG_TEMP_FILE_LIMIT -c jit=off" start >/dev/null \
        || { tail -20 "$dir/server.log" >&2; die "PostgreSQL did not start (see $dir/server.log)"; }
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
    psql -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -U postgres -d "$db" "$@"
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
    local routines='' script output applied recorded counts status failed
    [ "$(basename "$folder")" = migrations ] && [ -d "$(dirname "$folder")/routines" ] && routines=$(dirname "$folder")/routines
    pg_psql "$dir" "$port" "$db" -c \
        "CREATE TABLE IF NOT EXISTS public.schema_migrations (version text PRIMARY KEY, applied_at timestamptz NOT NULL DEFAULT now())"
    script=$(mktemp) output=$(mktemp) applied=$(mktemp) recorded=$(mktemp) counts=$(mktemp)
    pg_psql "$dir" "$port" "$db" -tA -c "SELECT version FROM public.schema_migrations" >"$applied"
    if [ -n "$routines" ]; then
        pg_psql "$dir" "$port" "$db" -c \
            "CREATE TABLE IF NOT EXISTS public.schema_routines (file text PRIMARY KEY, sha256 text NOT NULL, applied_at timestamptz NOT NULL DEFAULT now())"
        pg_psql "$dir" "$port" "$db" -tA -F ' ' -c "SELECT file, sha256 FROM public.schema_routines" >"$recorded"
    fi
    if ! python3 "$ZELTO_ROOT/scripts/lib/migrate-plan" "$folder" "$prefix" "$applied" "$routines" "$recorded" \
            >"$script" 2>"$counts"; then
        cat "$counts" >&2
        rm -f "$script" "$output" "$applied" "$recorded" "$counts"
        die "the migrations of $folder cannot be planned"
    fi
    local files routine_files
    read -r files routine_files <"$counts"
    status=0
    if [ -s "$script" ]; then
        pg_psql "$dir" "$port" "$db" "${psql_args[@]}" -f "$script" >"$output" || status=$?
        grep -v '^zelto-' "$output" || true
    fi
    if [ "$status" != 0 ]; then
        failed=$(grep -E '^zelto-(migration|routine) ' "$output" | tail -1 | cut -d' ' -f2)
        rm -f "$script" "$output" "$applied" "$recorded" "$counts"
        die "$failed failed; the database is as it was before it"
    fi
    # A migration may drop a routine whose file did not change (a view dropped before a column
    # change, a CASCADE): its file is applied again, after the migrations.
    if [ -n "$routines" ]; then
        local existing again
        existing=$(mktemp)
        pg_psql "$dir" "$port" "$db" -tA -c "SELECT version FROM public.schema_migrations" >"$applied"
        pg_psql "$dir" "$port" "$db" -tA -F ' ' -c "SELECT file, sha256 FROM public.schema_routines" >"$recorded"
        pg_psql "$dir" "$port" "$db" -tA -c \
            "SELECT n.nspname || '/' || p.proname FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
             UNION SELECT n.nspname || '/' || c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
             WHERE c.relkind = 'v'" >"$existing"
        python3 "$ZELTO_ROOT/scripts/lib/migrate-plan" "$folder" "$prefix" "$applied" "$routines" "$recorded" "$existing" \
            >"$script" 2>"$counts" || status=$?
        read -r _ again <"$counts"
        if [ "$status" = 0 ] && [ -s "$script" ]; then
            pg_psql "$dir" "$port" "$db" "${psql_args[@]}" -f "$script" >"$output" || status=$?
            grep -v '^zelto-' "$output" || true
            routine_files=$((routine_files + again))
        fi
        rm -f "$existing"
        if [ "$status" != 0 ]; then
            failed=$(grep -E '^zelto-routine ' "$output" 2>/dev/null | tail -1 | cut -d' ' -f2)
            cat "$counts" >&2
            rm -f "$script" "$output" "$applied" "$recorded" "$counts"
            die "${failed:-the routine files} failed after the migrations"
        fi
    fi
    rm -f "$script" "$output" "$applied" "$recorded" "$counts"
    say "$(basename "$folder"): $files new file(s) applied${routines:+, $routine_files routine file(s)}"
}
