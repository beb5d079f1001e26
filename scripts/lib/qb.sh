# The accounting package's stand-in: a database of its own in a private cluster and the ODBC data
# source QB over it, for the user alone (no system file is touched). Source after pg.sh.

# qb_standin DIR PORT FOLDER: makes or updates the database zelto_qb of the cluster in DIR
# (db/qb-standin applied) and writes FOLDER/odbcinst.ini and FOLDER/odbc.ini, the data source QB
# reaching it through the cluster's socket, where the owner logs in without a password. A program
# finds them with ODBCSYSINI=FOLDER and ODBCINI=FOLDER/odbc.ini (see qb_odbc_env).
qb_standin() {
    local dir=$1 port=$2 folder=$3 driver
    driver=$(ls /usr/lib/*/odbc/psqlodbcw.so 2>/dev/null | head -n 1 || true)
    if [ -z "$driver" ]; then
        say "the accounting stand-in is left out: odbc-postgresql is missing (run scripts/setup)"
        return 0
    fi
    if [ "$(pg_psql "$dir" "$port" postgres -tA -c "SELECT count(*) FROM pg_database WHERE datname = 'zelto_qb'")" = 0 ]; then
        pg_psql "$dir" "$port" postgres -c "CREATE DATABASE zelto_qb"
    fi
    pg_migrate "$dir" "$port" zelto_qb "$ZELTO_ROOT/db/qb-standin" qb/
    mkdir -p "$folder"
    printf '[PostgreSQL Unicode]\nDescription=PostgreSQL ODBC driver (Unicode)\nDriver=%s\n' "$driver" >"$folder/odbcinst.ini"
    printf '[QB]\nDescription=Accounting package stand-in\nDriver=PostgreSQL Unicode\nServername=%s\nPort=%s\nDatabase=zelto_qb\nUsername=postgres\n' \
        "$dir" "$port" >"$folder/odbc.ini"
    chmod 0600 "$folder/odbc.ini"
}

# qb_odbc_env FOLDER: exports the variables that make ODBC read the files qb_standin wrote.
qb_odbc_env() {
    [ -f "$1/odbc.ini" ] || return 0
    export ODBCSYSINI=$1 ODBCINI=$1/odbc.ini
}
