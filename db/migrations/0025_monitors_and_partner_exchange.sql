-- What the administrators' monitors read (database sessions, the application servers, the
-- scheduled jobs), the scratch row of the server test, the partner exchange queues with the
-- package that processes them, and the partner's photo addresses.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE EXTENSION IF NOT EXISTS pgcrypto WITH SCHEMA public;

-- Database sessions of this database's clients. Reading other roles' backends needs rights no
-- session has, so a definer function hands out only the program, the machine and the start.
CREATE FUNCTION db_sessions()
RETURNS TABLE (pid integer, program text, machine text, terminal text, backend_start timestamp)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
    SELECT a.pid, nullif(a.application_name, ''), a.client_hostname,
           coalesce(host(a.client_addr), 'local'), a.backend_start::timestamp
    FROM pg_stat_activity a
    WHERE a.datname = current_database() AND a.backend_type = 'client backend'
$$;
REVOKE ALL ON FUNCTION db_sessions() FROM PUBLIC;
-- Every pool's workstations show here: the administrators' monitor only.
GRANT EXECUTE ON FUNCTION db_sessions() TO zelto_admin;
CREATE VIEW v_db_sessions WITH (security_invoker = true) AS SELECT * FROM db_sessions();

-- One row per application-server instance, kept current by the instance itself through its
-- own connection; sessions only read it.
CREATE SEQUENCE seq_orvik_servers;
CREATE TABLE orvik_servers (
    id integer PRIMARY KEY DEFAULT nextval('seq_orvik_servers'),
    address varchar(100) NOT NULL,
    port integer NOT NULL,
    status varchar(20) NOT NULL,
    status_time timestamp NOT NULL DEFAULT sysdate(),
    users integer NOT NULL DEFAULT 0,
    max_users integer,
    UNIQUE (address, port)
);
REVOKE ALL ON orvik_servers FROM zelto_user, zelto_admin;
GRANT SELECT ON orvik_servers TO zelto_user, zelto_admin;
GRANT SELECT, INSERT, UPDATE ON orvik_servers TO zelto_auth;
GRANT USAGE ON SEQUENCE seq_orvik_servers TO zelto_auth;

-- Scheduled database jobs of the application's schema.
CREATE SEQUENCE seq_app_jobs;
CREATE TABLE app_jobs (
    job integer PRIMARY KEY DEFAULT nextval('seq_app_jobs'),
    log_user varchar(30) NOT NULL DEFAULT 'QUENDRIX',
    schema_user varchar(30) NOT NULL DEFAULT 'QUENDRIX',
    last_date timestamp,
    next_date timestamp,
    job_interval varchar(200),
    what varchar(4000) NOT NULL
);
SELECT public.restrict_to_admins('app_jobs');
CREATE VIEW dba_jobs WITH (security_invoker = true) AS SELECT * FROM app_jobs;

-- The server test writes here and nowhere else.
CREATE TABLE app_server_test (
    id integer PRIMARY KEY,
    touched timestamp,
    touched_by integer
);
INSERT INTO app_server_test (id) VALUES (1);
REVOKE ALL ON app_server_test FROM zelto_user, zelto_admin;
GRANT SELECT, UPDATE ON app_server_test TO zelto_user, zelto_admin;

-- The server test's anonymous block: a stable hash of a text, the same on every installation.
CREATE FUNCTION big_hash(itext varchar) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$
    SELECT ('x' || substr(md5(coalesce(itext, '')), 1, 4))::bit(16)::integer
$$;

-- Partner credentials: the tables that sessions read show a mask; the values themselves are
-- kept encrypted with a key that only the owner's functions read, generated here per database.
CREATE TABLE app_server_key (
    id integer PRIMARY KEY CHECK (id = 1),
    secret text NOT NULL
);
REVOKE ALL ON app_server_key FROM PUBLIC, zelto_user, zelto_admin, zelto_auth;
INSERT INTO app_server_key VALUES (1, encode(public.gen_random_bytes(32), 'hex'));

CREATE TABLE pl_network_secret (
    table_name varchar(30) NOT NULL,
    row_id integer NOT NULL,
    column_name varchar(30) NOT NULL,
    secret bytea NOT NULL,
    PRIMARY KEY (table_name, row_id, column_name)
);
REVOKE ALL ON pl_network_secret FROM PUBLIC, zelto_user, zelto_admin, zelto_auth;

CREATE FUNCTION credential_mask() RETURNS varchar LANGUAGE sql IMMUTABLE AS $$ SELECT '********'::varchar $$;

-- A value typed into a password column is encrypted away and the column keeps the mask; the
-- mask written back unchanged (a grid posting the whole row) leaves the stored value alone.
CREATE FUNCTION keep_credentials() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, public, pg_catalog, pg_temp
AS $$
DECLARE
    col text;
    typed text;
BEGIN
    FOREACH col IN ARRAY TG_ARGV LOOP
        typed := to_jsonb(NEW) ->> col;
        IF typed IS NULL OR typed = '' THEN
            DELETE FROM pl_network_secret WHERE table_name = TG_TABLE_NAME AND row_id = NEW.id AND column_name = col;
        ELSIF typed <> credential_mask() THEN
            INSERT INTO pl_network_secret VALUES (TG_TABLE_NAME, NEW.id, col,
                public.pgp_sym_encrypt(typed, (SELECT secret FROM app_server_key)))
            ON CONFLICT (table_name, row_id, column_name) DO UPDATE SET secret = EXCLUDED.secret;
            NEW := jsonb_populate_record(NEW, jsonb_build_object(col, credential_mask()));
        END IF;
    END LOOP;
    RETURN NEW;
END
$$;

-- For the package's own use (checking what a partner sent); no session may call it.
CREATE FUNCTION network_credential(itable varchar, iid integer, icolumn varchar) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = quendrix, public, pg_catalog, pg_temp
AS $$
    SELECT public.pgp_sym_decrypt(s.secret, (SELECT secret FROM app_server_key))
    FROM pl_network_secret s
    WHERE s.table_name = itable AND s.row_id = iid AND s.column_name = icolumn
$$;
REVOKE ALL ON FUNCTION network_credential(varchar, integer, varchar) FROM PUBLIC;

-- Partner exchange settings (administrator tier).
CREATE SEQUENCE seq_pl_network;
CREATE TABLE pl_network (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_network'),
    name varchar(50) NOT NULL,
    in_php_page varchar(200),
    in_username varchar(50),
    in_password varchar(50),
    url varchar(200),
    namespace varchar(200),
    out_username varchar(50),
    out_password varchar(50),
    webservice varchar(200)
);
SELECT public.restrict_to_admins('pl_network');
CREATE TRIGGER pl_network_credentials BEFORE INSERT OR UPDATE ON pl_network
    FOR EACH ROW EXECUTE FUNCTION keep_credentials('in_password', 'out_password');

CREATE SEQUENCE seq_pl_network_yards;
CREATE TABLE pl_network_yards (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_network_yards'),
    network_id integer NOT NULL REFERENCES pl_network (id),
    nationalyardid varchar(30),
    name varchar(100),
    pool_id integer REFERENCES pl_pool (id),
    location_id integer REFERENCES pl_location (id),
    filing_id integer REFERENCES pl_orgbox (id),
    adjuster_id integer REFERENCES pl_orgbox (id),
    in_username varchar(50),
    in_password varchar(50),
    out_username varchar(50),
    out_password varchar(50)
);
CREATE INDEX pl_network_yards_network_ix ON pl_network_yards (network_id);
SELECT public.restrict_to_admins('pl_network_yards');
SELECT public.restrict_to_pool('pl_network_yards', 'pool_id = (SELECT quendrix.session_pool_id())');
CREATE TRIGGER pl_network_yards_credentials BEFORE INSERT OR UPDATE ON pl_network_yards
    FOR EACH ROW EXECUTE FUNCTION keep_credentials('in_password', 'out_password');

CREATE TABLE pl_network_aims_charges (
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    charge_type_id integer NOT NULL,
    charge_name varchar(50) NOT NULL,
    aims_code varchar(30),
    PRIMARY KEY (pool_id, charge_type_id, charge_name)
);
SELECT public.restrict_to_admins('pl_network_aims_charges');
SELECT public.restrict_to_pool('pl_network_aims_charges', 'pool_id = (SELECT quendrix.session_pool_id())');

-- The queues. Statuses: 1 queued, 2 done, 3 done with a warning, 4 and above failed.
-- Messages as received by the web page, before any pool is known: administrators only.
CREATE SEQUENCE seq_xml_fromweb;
CREATE TABLE xml_fromweb (
    id integer PRIMARY KEY DEFAULT nextval('seq_xml_fromweb'),
    ddate timestamp NOT NULL DEFAULT sysdate(),
    webpage varchar(100),
    data text,
    result text
);
REVOKE ALL ON xml_fromweb FROM zelto_user, zelto_admin;
GRANT SELECT, INSERT, UPDATE, DELETE ON xml_fromweb TO zelto_admin;

CREATE SEQUENCE seq_pl_network_xml_in;
CREATE TABLE pl_network_xml_in (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_network_xml_in'),
    orgin_xml_in integer REFERENCES xml_fromweb (id),
    network_id integer REFERENCES pl_network (id),
    network_yard_id integer REFERENCES pl_network_yards (id),
    network_request varchar(50),
    in_date timestamp NOT NULL DEFAULT sysdate(),
    status integer NOT NULL DEFAULT 1,
    processed_date timestamp,
    result_note varchar(4000),
    pool_id integer REFERENCES pl_pool (id),
    stock_num varchar(30),
    alt_stock_num varchar(30),
    inventory_id integer,
    recvlocationid_in varchar(30),
    federaltaxid_in varchar(30),
    nationalyardid_in varchar(30),
    assignortaxnumber_in varchar(30),
    username_in varchar(50),
    password_in varchar(50),
    params text,
    xml text
);
CREATE INDEX pl_network_xml_in_status_ix ON pl_network_xml_in (status);

CREATE SEQUENCE seq_pl_network_xml_out;
CREATE TABLE pl_network_xml_out (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_network_xml_out'),
    other_xml_id integer,
    network_id integer REFERENCES pl_network (id),
    inventory_id integer REFERENCES pl_inventory (id),
    in_date timestamp NOT NULL DEFAULT sysdate(),
    status integer NOT NULL DEFAULT 1,
    processed_date timestamp,
    retrycount integer NOT NULL DEFAULT 0,
    xml_in_id integer REFERENCES pl_network_xml_in (id),
    msg_type varchar(50),
    return_string varchar(4000),
    xml text
);
CREATE INDEX pl_network_xml_out_status_ix ON pl_network_xml_out (status);

CREATE SEQUENCE seq_pl_network_updates;
CREATE TABLE pl_network_updates (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_network_updates'),
    ddate timestamp NOT NULL DEFAULT sysdate(),
    network_id integer REFERENCES pl_network (id),
    iid integer REFERENCES pl_inventory (id),
    status integer NOT NULL DEFAULT 1,
    xml_out_id integer REFERENCES pl_network_xml_out (id),
    xml_op varchar(20),
    xpath varchar(400),
    xvalue varchar(4000)
);
CREATE INDEX pl_network_updates_status_ix ON pl_network_updates (status);

-- Comments already sent to the partner, so that sending twice sends nothing twice.
CREATE TABLE pl_network_comment_sent (
    comment_id integer PRIMARY KEY REFERENCES pl_inventory_comment (id) ON DELETE CASCADE,
    xml_out_id integer NOT NULL REFERENCES pl_network_xml_out (id),
    sent timestamp NOT NULL DEFAULT sysdate()
);

-- The queues are the administrators'; a message that has no pool yet is seen by them all.
DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['pl_network_xml_in', 'pl_network_xml_out', 'pl_network_updates',
                             'pl_network_comment_sent'] LOOP
        EXECUTE format('REVOKE ALL ON %I FROM zelto_user, zelto_admin', t);
        EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON %I TO zelto_admin', t);
    END LOOP;
END
$$;
SELECT public.restrict_to_pool('pl_network_xml_in', 'pool_id = (SELECT quendrix.session_pool_id()) OR pool_id IS NULL');
SELECT public.restrict_to_pool('pl_network_xml_out',
    'inventory_id IS NULL OR EXISTS (SELECT 1 FROM quendrix.pl_inventory p WHERE p.id = inventory_id)');
SELECT public.restrict_to_pool('pl_network_updates',
    'iid IS NULL OR EXISTS (SELECT 1 FROM quendrix.pl_inventory p WHERE p.id = iid)');
SELECT public.restrict_to_pool('pl_network_comment_sent',
    'EXISTS (SELECT 1 FROM quendrix.pl_inventory_comment p WHERE p.id = comment_id)');

-- The partner's photo addresses of vehicles taken over from it.
ALTER TABLE pl_inventory
    ADD COLUMN IF NOT EXISTS alt_stock_num varchar(30),
    ADD COLUMN IF NOT EXISTS action_pending integer,
    ADD COLUMN IF NOT EXISTS picture1 varchar(100), ADD COLUMN IF NOT EXISTS picture2 varchar(100),
    ADD COLUMN IF NOT EXISTS picture3 varchar(100), ADD COLUMN IF NOT EXISTS picture4 varchar(100),
    ADD COLUMN IF NOT EXISTS picture5 varchar(100), ADD COLUMN IF NOT EXISTS picture6 varchar(100),
    ADD COLUMN IF NOT EXISTS picture7 varchar(100), ADD COLUMN IF NOT EXISTS picture8 varchar(100),
    ADD COLUMN IF NOT EXISTS picture9 varchar(100), ADD COLUMN IF NOT EXISTS picture10 varchar(100);
CREATE INDEX IF NOT EXISTS pl_inventory_alt_stock_num_ix ON pl_inventory (pool_id, alt_stock_num);

CREATE SEQUENCE seq_pl_iaa_data;
CREATE TABLE pl_iaa_data (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_iaa_data'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    alt_stock_num varchar(30) NOT NULL,
    the_date timestamp NOT NULL DEFAULT sysdate(),
    status integer NOT NULL DEFAULT 1,
    picture1 varchar(1000), picture2 varchar(1000), picture3 varchar(1000), picture4 varchar(1000),
    picture5 varchar(1000), picture6 varchar(1000), picture7 varchar(1000), picture8 varchar(1000),
    picture9 varchar(1000), picture10 varchar(1000)
);
CREATE INDEX pl_iaa_data_pool_ix ON pl_iaa_data (pool_id, status);
SELECT public.restrict_to_pool('pl_iaa_data', 'pool_id = (SELECT quendrix.session_pool_id())');

-- PKG_BRENLOW: the partner exchange.
CREATE SCHEMA pkg_brenlow;
GRANT USAGE ON SCHEMA pkg_brenlow TO zelto_admin;
REVOKE ALL ON SCHEMA pkg_brenlow FROM zelto_user;

-- Whether a partner's user name and password are those stored for the yard; the stored
-- password itself never leaves the database.
CREATE FUNCTION pkg_brenlow.credentials_match(iyard_id integer, iusername text, ipassword text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = quendrix, public, pg_catalog, pg_temp
AS $$
    SELECT y.in_username IS NOT NULL AND y.in_username = iusername
           AND coalesce(quendrix.network_credential('pl_network_yards', y.id, 'in_password') = ipassword, false)
    FROM quendrix.pl_network_yards y
    WHERE y.id = iyard_id AND y.pool_id = (SELECT quendrix.session_pool_id())
$$;

-- A partner message is parsed only when it carries no document type: no DTD, no entities.
CREATE FUNCTION pkg_brenlow.parse(itext text) RETURNS xml
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF itext IS NULL OR btrim(itext) = '' THEN
        RETURN NULL;
    END IF;
    IF strpos(upper(itext), '<!DOCTYPE') > 0 OR strpos(upper(itext), '<!ENTITY') > 0 THEN
        RAISE EXCEPTION 'partner XML with a document type is refused';
    END IF;
    RETURN xmlparse(DOCUMENT itext);
END
$$;

-- The text of the first element of that name anywhere in the message, or NULL.
CREATE FUNCTION pkg_brenlow.value_of(idoc xml, iname text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT nullif(btrim((xpath('(//*[local-name()="' || iname || '"])[1]/text()', idoc))[1]::text), '')
$$;

-- Cuts the request out of a received web page (escaped inside XMLDATA) and queues it.
CREATE FUNCTION pkg_brenlow.fromweb_proc(nid numeric, INOUT retval varchar)
LANGUAGE plpgsql AS $$
DECLARE
    w quendrix.xml_fromweb;
    body text;
    s integer;
    e integer;
    queued integer;
BEGIN
    SELECT * INTO w FROM quendrix.xml_fromweb WHERE id = nid FOR UPDATE;
    IF NOT FOUND THEN
        retval := 'NOT FOUND';
        RETURN;
    END IF;
    IF upper(coalesce(w.webpage, '')) = 'SENDDATA' THEN
        retval := 'NOT A REQUEST';
        RETURN;
    END IF;
    SELECT id INTO queued FROM quendrix.pl_network_xml_in WHERE orgin_xml_in = w.id;
    IF FOUND THEN
        retval := 'QUEUED ' || queued;
        RETURN;
    END IF;
    body := regexp_replace(regexp_replace(coalesce(w.data, ''), '&lt;', '<', 'gi'), '&gt;', '>', 'gi');
    s := strpos(upper(body), '<XMLDATA>');
    e := strpos(upper(body), '</XMLDATA>');
    IF s = 0 OR e <= s THEN
        retval := 'NO XMLDATA';
    ELSE
        body := substr(body, s + 9, e - s - 9);
        INSERT INTO quendrix.pl_network_xml_in (orgin_xml_in, xml, status)
        VALUES (w.id, body, 1) RETURNING id INTO queued;
        retval := 'QUEUED ' || queued;
    END IF;
    UPDATE quendrix.xml_fromweb SET result = retval WHERE id = w.id;
END
$$;

-- Processes the queued incoming messages (all of them with 0): each is read, checked against
-- its yard's credentials, matched to the pool's vehicle and marked done or failed, once.
CREATE FUNCTION pkg_brenlow.process_xml_in(ipl_network_xml_in_id numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    m quendrix.pl_network_xml_in;
    doc xml;
    yard quendrix.pl_network_yards;
    note text;
    new_status integer;
    other integer;
    password text;
BEGIN
    FOR m IN SELECT * FROM quendrix.pl_network_xml_in
             WHERE status = 1 AND (ipl_network_xml_in_id = 0 OR id = ipl_network_xml_in_id)
             ORDER BY id FOR UPDATE SKIP LOCKED
    LOOP
        note := 'OK';
        new_status := 2;
        BEGIN
            doc := pkg_brenlow.parse(m.xml);
            IF doc IS NULL THEN
                RAISE EXCEPTION 'empty message';
            END IF;
            m.network_request := coalesce(pkg_brenlow.value_of(doc, 'NetworkRequest'),
                                          (xpath('name(/*)', doc))[1]::text);
            m.nationalyardid_in := pkg_brenlow.value_of(doc, 'NationalYardID');
            m.recvlocationid_in := pkg_brenlow.value_of(doc, 'RecvLocationID');
            m.federaltaxid_in := pkg_brenlow.value_of(doc, 'FederalTaxID');
            m.assignortaxnumber_in := pkg_brenlow.value_of(doc, 'AssignorTaxNumber');
            m.username_in := pkg_brenlow.value_of(doc, 'UserName');
            password := pkg_brenlow.value_of(doc, 'Password');
            -- The partner's password is checked, never kept: the stored message shows a mask.
            IF password IS NOT NULL THEN
                m.password_in := quendrix.credential_mask();
                m.xml := regexp_replace(m.xml, '(<([A-Za-z0-9_]+:)?Password>)[^<]*(</)', '\1********\3', 'g');
            END IF;
            m.stock_num := pkg_brenlow.value_of(doc, 'StockNumber');
            m.alt_stock_num := pkg_brenlow.value_of(doc, 'AltStockNumber');
            SELECT * INTO yard FROM quendrix.pl_network_yards WHERE nationalyardid = m.nationalyardid_in;
            IF NOT FOUND THEN
                RAISE EXCEPTION 'unknown yard %', coalesce(m.nationalyardid_in, '(none)');
            END IF;
            m.network_yard_id := yard.id;
            m.network_id := yard.network_id;
            m.pool_id := yard.pool_id;
            IF NOT coalesce(pkg_brenlow.credentials_match(yard.id, m.username_in, password), false) THEN
                RAISE EXCEPTION 'FAILURE: the user name or password is wrong';
            END IF;
            SELECT id INTO m.inventory_id FROM quendrix.pl_inventory
            WHERE pool_id = yard.pool_id AND alt_stock_num = m.alt_stock_num;
            m.params := 'NetworkRequest=' || coalesce(m.network_request, '')
                        || E'\nStockNumber=' || coalesce(m.stock_num, '')
                        || E'\nAltStockNumber=' || coalesce(m.alt_stock_num, '');
            -- An answer to one of our messages confirms or fails it.
            IF upper(m.network_request) = 'RETURNMSG' THEN
                other := pkg_brenlow.value_of(doc, 'XmlOutId')::integer;
                IF upper(m.xml) LIKE '%FAILURE%' THEN
                    UPDATE quendrix.pl_network_xml_out SET status = 4, return_string = 'FAILURE', processed_date = sysdate()
                    WHERE id = other;
                ELSE
                    UPDATE quendrix.pl_network_xml_out SET status = 2, return_string = 'SUCCESS', processed_date = sysdate()
                    WHERE id = other;
                END IF;
            ELSIF m.inventory_id IS NULL THEN
                new_status := 3;
                note := 'OK, no vehicle with the stock number ' || coalesce(m.alt_stock_num, '(none)');
            END IF;
        EXCEPTION WHEN OTHERS THEN
            new_status := 4;
            note := SQLERRM;
        END;
        UPDATE quendrix.pl_network_xml_in
        SET status = new_status, processed_date = sysdate(), result_note = left(note, 4000),
            network_request = m.network_request, nationalyardid_in = m.nationalyardid_in,
            recvlocationid_in = m.recvlocationid_in, federaltaxid_in = m.federaltaxid_in,
            assignortaxnumber_in = m.assignortaxnumber_in, username_in = m.username_in,
            password_in = m.password_in, xml = m.xml,
            stock_num = m.stock_num, alt_stock_num = m.alt_stock_num, network_yard_id = m.network_yard_id,
            network_id = m.network_id, pool_id = m.pool_id, inventory_id = m.inventory_id, params = m.params
        WHERE id = m.id;
    END LOOP;
END
$$;

-- Gathers the queued field updates of each vehicle into one outgoing message.
CREATE FUNCTION pkg_brenlow.process_xml_updates(ipl_network_updates_id numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v record;
    out_id integer;
BEGIN
    FOR v IN SELECT u.network_id, u.iid,
                    array_agg(u.id ORDER BY u.id) AS ids,
                    xmlelement(name "Updates", xmlattributes(u.iid AS "InventoryId"),
                               xmlagg(xmlelement(name "Update", xmlattributes(u.xml_op AS "Op", u.xpath AS "Path"), u.xvalue)
                                      ORDER BY u.id))::text AS body
             FROM (SELECT * FROM quendrix.pl_network_updates
                   WHERE status = 1 AND (ipl_network_updates_id = 0 OR id = ipl_network_updates_id)
                   FOR UPDATE SKIP LOCKED) u
             GROUP BY u.network_id, u.iid
    LOOP
        INSERT INTO quendrix.pl_network_xml_out (network_id, inventory_id, msg_type, xml, status)
        VALUES (v.network_id, v.iid, 'UPDATE', v.body, 1) RETURNING id INTO out_id;
        UPDATE quendrix.pl_network_updates SET status = 2, xml_out_id = out_id WHERE id = ANY (v.ids);
    END LOOP;
END
$$;

-- Hands the queued outgoing messages to the partner's web service, which takes them from here
-- with status 2 and answers with a RETURNMSG; bconfirms 1 also re-sends the unconfirmed ones.
CREATE FUNCTION pkg_brenlow.process_xml_out(bconfirms numeric, ipl_network_xml_out_id numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE quendrix.pl_network_xml_out
    SET status = 2, processed_date = sysdate(), retrycount = retrycount + CASE WHEN status = 1 THEN 0 ELSE 1 END
    WHERE (status = 1 OR (bconfirms = 1 AND status = 3))
      AND (ipl_network_xml_out_id = 0 OR id = ipl_network_xml_out_id);
END
$$;

-- Queues yesterday's public comments of the partner's vehicles; a comment is queued once only.
CREATE FUNCTION pkg_brenlow.process_xml_comments() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    c record;
    out_id integer;
BEGIN
    FOR c IN SELECT cm.id, cm.assignment_id, cm.cmts, cm.added_date, n.network_id
             FROM quendrix.pl_inventory_comment cm
             JOIN LATERAL (SELECT x.network_id FROM quendrix.pl_network_xml_in x
                           WHERE x.inventory_id = cm.assignment_id AND x.network_id IS NOT NULL
                           ORDER BY x.id DESC LIMIT 1) n ON true
             WHERE cm.private = 0
               AND cm.added_date >= trunc(sysdate()) - interval '1 day' AND cm.added_date < trunc(sysdate())
               AND NOT EXISTS (SELECT 1 FROM quendrix.pl_network_comment_sent s WHERE s.comment_id = cm.id)
             ORDER BY cm.id
             FOR UPDATE OF cm SKIP LOCKED
    LOOP
        INSERT INTO quendrix.pl_network_xml_out (network_id, inventory_id, msg_type, xml, status)
        VALUES (c.network_id, c.assignment_id, 'COMMENT',
                xmlelement(name "Comment", xmlattributes(c.assignment_id AS "InventoryId", c.added_date AS "Date"),
                           c.cmts)::text, 1)
        RETURNING id INTO out_id;
        INSERT INTO quendrix.pl_network_comment_sent (comment_id, xml_out_id) VALUES (c.id, out_id)
        ON CONFLICT (comment_id) DO NOTHING;
    END LOOP;
END
$$;

REVOKE ALL ON ALL FUNCTIONS IN SCHEMA pkg_brenlow FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_brenlow.fromweb_proc(numeric, varchar), pkg_brenlow.process_xml_in(numeric),
    pkg_brenlow.process_xml_updates(numeric), pkg_brenlow.process_xml_out(numeric, numeric),
    pkg_brenlow.process_xml_comments() TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_brenlow.parse(text), pkg_brenlow.value_of(xml, text),
    pkg_brenlow.credentials_match(integer, text, text) TO zelto_admin;
