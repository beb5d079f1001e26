# The demo data of the database that scripts/run keeps: its users' password, the demo files
# (photos, documents, yard maps) and the demo's dates. Source after common.sh and pg.sh.

# demo_password_hash: the salted hash every demo user logs in with, made by the application
# server from ZELTO_DEMO_PASSWORD, or else from the password kept in var/demo-password (made
# once at random and printed then).
demo_password_hash() {
    local password file=$ZELTO_VAR/demo-password bin=$ZELTO_BUILD/bin/zelto-appserver
    if [ -n "${ZELTO_DEMO_PASSWORD:-}" ]; then
        password=$ZELTO_DEMO_PASSWORD
    elif [ -s "$file" ]; then
        password=$(cat "$file")
    else
        password=$(head -c 48 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | cut -c1-16)
        (umask 077 && printf '%s\n' "$password" >"$file")
        say "demo users (DEMO\\admin, DEMO\\clerk, DEMO\\notabs, DEMO\\blockclerk, DEMOC\\wholecar) log in with the password: $password (kept in $file)"
    fi
    chmod 0600 "$file" 2>/dev/null || true
    [ -x "$bin" ] || die "$bin is missing: build it first (it hashes the demo password)"
    printf '%s\n' "$password" | "$bin" hash-password || die "zelto-appserver hash-password failed"
}

# install_demo_photos DIR PORT: the demo vehicles' photos (db/demo/photos/<stock number>/ of pool
# DEMO) into the application server's file store, where the reports and car screens fetch them;
# photos already there are left alone.
install_demo_photos() {
    local dir=$1 port=$2 folder stock id
    for folder in "$ZELTO_ROOT"/db/demo/photos/*/; do
        stock=$(basename "$folder")
        [[ $stock =~ ^[0-9]+$ ]] || continue
        id=$(pg_psql "$dir" "$port" zelto -tA -c "SELECT i.id FROM quendrix.pl_inventory i JOIN quendrix.pl_pool p
            ON p.id = i.pool_id WHERE p.code = 'DEMO' AND i.ctrl_num = $stock")
        [ -n "$id" ] || continue
        mkdir -p "$ZELTO_VAR/filestore/Zelto.CarPhotos/$id"
        cp -n "$folder"*.jpg "$ZELTO_VAR/filestore/Zelto.CarPhotos/$id/"
    done
}

# install_demo_documents DIR PORT: the demo documents into the file store: those of
# db/demo/documents/<stock number>/ (named by their document type) as documents of that vehicle
# of pool DEMO, those of db/demo/documents/stored/<claim number>/ likewise for the vehicle of that
# claim, those of db/demo/documents/pool/ as the pool's own; files already there stay.
install_demo_documents() {
    local dir=$1 port=$2 folder stock id file type pool
    for folder in "$ZELTO_ROOT"/db/demo/documents/*/; do
        stock=$(basename "$folder")
        [[ $stock =~ ^[0-9]+$ ]] || continue
        id=$(pg_psql "$dir" "$port" zelto -tA -c "SELECT i.id FROM quendrix.pl_inventory i JOIN quendrix.pl_pool p
            ON p.id = i.pool_id WHERE p.code = 'DEMO' AND i.ctrl_num = $stock")
        [ -n "$id" ] || continue
        mkdir -p "$ZELTO_VAR/filestore/Zelto.CarPhotos/$id"
        for file in "$folder"*.pdf; do
            type=$(basename "$file" .pdf)
            cp -n "$file" "$ZELTO_VAR/filestore/Zelto.CarPhotos/$id/${id}_${type}_20260105093000_1.pdf"
        done
    done
    # The scans of the demo's stored vehicles, in db/demo/documents/stored/<claim number>/; the
    # file-store index of them is demo data (db/demo/0184_towing_demo.sql) under the same names.
    for folder in "$ZELTO_ROOT"/db/demo/documents/stored/*/; do
        stock=$(basename "$folder")
        [[ $stock =~ ^[A-Z0-9-]+$ ]] || continue
        id=$(pg_psql "$dir" "$port" zelto -tA -c "SELECT i.id FROM quendrix.pl_inventory i JOIN quendrix.pl_pool p
            ON p.id = i.pool_id WHERE p.code = 'DEMO' AND i.claim_num = '$stock' ORDER BY i.id LIMIT 1")
        [ -n "$id" ] || continue
        mkdir -p "$ZELTO_VAR/filestore/Zelto.CarPhotos/$id"
        for file in "$folder"*.pdf; do
            type=$(basename "$file" .pdf)
            cp -n "$file" "$ZELTO_VAR/filestore/Zelto.CarPhotos/$id/${id}_${type}_20260105093000_1.pdf"
        done
    done
    # The papers of the demo tow call "Papers on file", named by their document type.
    id=$(pg_psql "$dir" "$port" zelto -tA -c "SELECT t.id FROM quendrix.pl_tow_call t JOIN quendrix.pl_pool p
        ON p.id = t.pool_id WHERE p.code = 'DEMO' AND t.call_desc = 'Papers on file' LIMIT 1")
    if [ -n "$id" ]; then
        mkdir -p "$ZELTO_VAR/filestore/Zelto.TowCalls/$id"
        for file in "$ZELTO_ROOT"/db/demo/documents/towcalls/*; do
            type=$(basename "$file")
            cp -n "$file" "$ZELTO_VAR/filestore/Zelto.TowCalls/$id/${id}_${type%.*}_20260105093000_1.${type##*.}"
        done
    fi
    pool=$(pg_psql "$dir" "$port" zelto -tA -c "SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")
    if [ -n "$pool" ]; then
        mkdir -p "$ZELTO_VAR/filestore/Zelto.Pools/$pool"
        cp -n "$ZELTO_ROOT"/db/demo/documents/pool/* "$ZELTO_VAR/filestore/Zelto.Pools/$pool/"
    fi
}

# install_demo_maps DIR PORT: the demo yard maps into the client's custom folder of pool DEMO
# (build/bin/Custom/DEMO/): "map.ini" of the default yard, "yard_<short name>_map.ini" of another
# yard under the name its id gives it; maps already there (perhaps edited) are left alone.
install_demo_maps() {
    local dir=$1 port=$2 file short id custom=$ZELTO_BUILD/bin/Custom/DEMO
    mkdir -p "$custom"
    cp -n "$ZELTO_ROOT/db/demo/maps/DEMO/map.ini" "$custom/map.ini"
    for file in "$ZELTO_ROOT"/db/demo/maps/DEMO/yard_*_map.ini; do
        short=$(basename "$file" _map.ini)
        short=${short#yard_}
        [[ $short =~ ^[A-Z0-9]+$ ]] || continue
        id=$(pg_psql "$dir" "$port" zelto -tA -c "SELECT l.id FROM quendrix.pl_location l JOIN quendrix.pl_pool p
            ON p.id = l.pool_id WHERE p.code = 'DEMO' AND l.short_name = '$short'")
        [ -n "$id" ] && cp -n "$file" "$custom/${id}_map.ini"
    done
}

# redate_demo_sale_day DIR PORT: the demo was dated on the day it was loaded; its sale day (the
# auction whose calendar text says so) and everything dated around it move by whole days so that
# the sale day is today, whenever the demo was loaded. The move is the demo's own history being
# replayed, so the rules that guard a clerk's changes (triggers) stay out of it.
redate_demo_sale_day() {
    pg_psql "$1" "$2" zelto <<'SQL'
BEGIN;
SET LOCAL session_replication_role = replica;
CREATE TEMP TABLE demo_shift ON COMMIT DROP AS
SELECT current_date - a.the_date::date AS days
FROM quendrix.pl_auction a JOIN quendrix.pl_pool p ON p.id = a.pool_id
WHERE p.code = 'DEMO' AND a.calendar_text = 'Demo sale day' AND a.the_date::date <> current_date
LIMIT 1;
UPDATE quendrix.pl_auction a SET the_date = a.the_date + s.days * interval '1 day',
       date_online_bidders_added = a.date_online_bidders_added + s.days * interval '1 day'
FROM demo_shift s, quendrix.pl_pool p
WHERE p.id = a.pool_id AND p.code IN ('DEMO', 'DEMOW');
UPDATE quendrix.pl_auction_inventory ai SET no_sale_date = ai.no_sale_date + s.days * interval '1 day',
       entered_date = ai.entered_date + s.days * interval '1 day',
       entered_nosale_date = ai.entered_nosale_date + s.days * interval '1 day',
       biddatetime = ai.biddatetime + s.days * interval '1 day'
FROM demo_shift s, quendrix.pl_auction a, quendrix.pl_pool p
WHERE a.id = ai.auction_id AND p.id = a.pool_id AND p.code IN ('DEMO', 'DEMOW');
UPDATE quendrix.pl_auction_buyers ab SET checkin_date = ab.checkin_date + s.days * interval '1 day'
FROM demo_shift s, quendrix.pl_auction a, quendrix.pl_pool p
WHERE a.id = ab.auction_id AND p.id = a.pool_id AND p.code IN ('DEMO', 'DEMOW');
UPDATE quendrix.pl_bid_history h SET bid_datetime = h.bid_datetime + s.days * interval '1 day'
FROM demo_shift s, quendrix.pl_auction a, quendrix.pl_pool p
WHERE a.id = h.auction_id AND p.id = a.pool_id AND p.code IN ('DEMO', 'DEMOW');
UPDATE quendrix.bc_auction_login l SET connectdate = l.connectdate + s.days * interval '1 day',
       disconnectdate = l.disconnectdate + s.days * interval '1 day'
FROM demo_shift s, quendrix.pl_auction a, quendrix.pl_pool p
WHERE a.id = l.auction_id AND p.id = a.pool_id AND p.code IN ('DEMO', 'DEMOW');
UPDATE quendrix.pl_inventory i SET sale_date = i.sale_date + s.days * interval '1 day'
FROM demo_shift s, quendrix.pl_pool p
WHERE p.id = i.pool_id AND p.code IN ('DEMO', 'DEMOW') AND i.sale_date IS NOT NULL;
UPDATE quendrix.pl_pool p
SET last_auction_date = (SELECT max(a.the_date) FROM quendrix.pl_auction a
                         WHERE a.pool_id = p.id AND a.the_date < current_date),
    next_auction_date = (SELECT min(a.the_date) FROM quendrix.pl_auction a
                         WHERE a.pool_id = p.id AND a.the_date >= current_date
                           AND upper(trim(a.type)) NOT IN ('DIRECT SALE', 'NETWORK SALE'))
FROM demo_shift s
WHERE p.code IN ('DEMO', 'DEMOW');
COMMIT;
SQL
}

# load_demo DIR PORT: applies the demo data not yet applied to the database zelto, dates its sale
# day today and puts its files in place.
load_demo() {
    local dir=$1 port=$2 demo_hash
    demo_hash=$(demo_password_hash)
    pg_migrate "$dir" "$port" zelto "$ZELTO_ROOT/db/demo" demo/ -v demo_hash="$demo_hash"
    redate_demo_sale_day "$dir" "$port"
    install_demo_photos "$dir" "$port"
    install_demo_documents "$dir" "$port"
    install_demo_maps "$dir" "$port"
}
