# Private PostgreSQL clusters: start, stop, migrate. Source after common.sh.

# The sessions one application server holds at most ([Limits] MaxSessions); the clusters are
# sized for them, with room for the servers' own connections and the operator's.
ZELTO_MAX_SESSIONS=${ZELTO_MAX_SESSIONS:-500}
# The temporary files one backend may fill (sorts and hashes that do not fit in memory): a
# session's query cannot fill the disk. Only a superuser can change it.
ZELTO_PG_TEMP_FILE_LIMIT=${ZELTO_PG_TEMP_FILE_LIMIT:-2GB}

# pg_cluster_start DIR PORT [durable|throwaway]: initialises DIR on first use and starts it on
# 127.0.0.1:PORT with its socket in DIR. Only the owning account (and root) can enter DIR, so the
# socket's trust login reaches no one else. A durable cluster (the default) keeps fsync on; only
# a throwaway one (the tests') may lose its data in a crash for speed. JIT compilation is off:
# the lists send each query once as text, and compiling a wide list query took longer (one to
# three seconds) than running it.
pg_cluster_start() {
    local dir=$1 port=$2 mode=${3:-durable}
    local fsync=on
    [ "$mode" = throwaway ] && fsync=off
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
    as_pg_owner "$PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=$fsync -c max_connections=$connections -c temp_file_limit=$ZELTO_PG_TEMP_FILE_LIMIT -c jit=off" start >/dev/null \
        || { tail -20 "$dir/server.log" >&2; die "PostgreSQL did not start (see $dir/server.log)"; }
}

pg_cluster_stop() {
    local dir=$1
    [ -f "$dir/data/PG_VERSION" ] || return 0
    as_pg_owner "$PG_BIN/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
}

# pg_psql DIR PORT DB ARGS...: psql as the cluster's superuser over its socket.
pg_psql() {
    local dir=$1 port=$2 db=$3
    shift 3
    psql -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -U postgres -d "$db" "$@"
}

# pg_migrate HOST PORT DB [FOLDER [PREFIX [PSQL_ARGS...]]]: applies every FOLDER/NNNN_*.sql
# (default db/migrations) not yet recorded, in order, each in one transaction together with its
# record (the file name, after PREFIX), so a failing file changes nothing. PSQL_ARGS go to the
# psql that runs each file (for example -v name=value for the files' :'name' variables).
pg_migrate() {
    local dir=$1 port=$2 db=$3 folder=${4:-${ZELTO_MIGRATIONS:-$ZELTO_ROOT/db/migrations}} prefix=${5:-}
    local psql_args=("${@:6}")
    local f version applied count=0
    pg_psql "$dir" "$port" "$db" -c \
        "CREATE TABLE IF NOT EXISTS public.schema_migrations (version text PRIMARY KEY, applied_at timestamptz NOT NULL DEFAULT now())"
    for f in "$folder"/[0-9][0-9][0-9][0-9]_*.sql; do
        [ -e "$f" ] || continue
        version=$(basename "$f" .sql)
        [[ $version =~ ^[0-9]{4}_[a-z0-9_]+$ ]] || die "migration file name not of the form NNNN_subject.sql: $f"
        version=$prefix$version
        applied=$(pg_psql "$dir" "$port" "$db" -tA -v v="$version" \
            <<<"SELECT count(*) FROM public.schema_migrations WHERE version = :'v'")
        [ "$applied" = 0 ] || continue
        if ! pg_psql "$dir" "$port" "$db" --single-transaction -v v="$version" "${psql_args[@]}" \
                -c "LOCK TABLE public.schema_migrations IN EXCLUSIVE MODE" -f "$f" \
                -c "INSERT INTO public.schema_migrations(version) VALUES ('$version')"; then
            die "migration $version failed; the database is as it was before it"
        fi
        count=$((count + 1))
    done
    say "$(basename "$folder"): $count new file(s) applied"
}
