-- What the administrators' monitors read (database sessions, the application servers, the
-- scheduled jobs), the scratch row of the server test, the partner exchange queues with the
-- package that processes them, and the partner's photo addresses.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE EXTENSION IF NOT EXISTS pgcrypto WITH SCHEMA public;
-- Routine quendrix.db_sessions: its current text is db/routines/quendrix/db_sessions.sql
-- View quendrix.v_db_sessions: its current text is db/routines/quendrix/v_db_sessions.sql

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
-- View quendrix.dba_jobs: its current text is db/routines/quendrix/dba_jobs.sql

-- The server test writes here and nowhere else.
CREATE TABLE app_server_test (
    id integer PRIMARY KEY,
    touched timestamp,
    touched_by integer
);
INSERT INTO app_server_test (id) VALUES (1);
REVOKE ALL ON app_server_test FROM zelto_user, zelto_admin;
GRANT SELECT, UPDATE ON app_server_test TO zelto_user, zelto_admin;
-- Routine quendrix.big_hash: its current text is db/routines/quendrix/big_hash.sql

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
-- Routine quendrix.credential_mask: its current text is db/routines/quendrix/credential_mask.sql
-- Routine quendrix.keep_credentials: its current text is db/routines/quendrix/keep_credentials.sql
-- Routine quendrix.network_credential: its current text is db/routines/quendrix/network_credential.sql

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
-- Routine pkg_brenlow.credentials_match: its current text is db/routines/pkg_brenlow/credentials_match.sql
-- Routine pkg_brenlow.parse: its current text is db/routines/pkg_brenlow/parse.sql
-- Routine pkg_brenlow.value_of: its current text is db/routines/pkg_brenlow/value_of.sql
-- Routine pkg_brenlow.fromweb_proc: its current text is db/routines/pkg_brenlow/fromweb_proc.sql
-- Routine pkg_brenlow.process_xml_in: its current text is db/routines/pkg_brenlow/process_xml_in.sql
-- Routine pkg_brenlow.process_xml_updates: its current text is db/routines/pkg_brenlow/process_xml_updates.sql
-- Routine pkg_brenlow.process_xml_out: its current text is db/routines/pkg_brenlow/process_xml_out.sql
-- Routine pkg_brenlow.process_xml_comments: its current text is db/routines/pkg_brenlow/process_xml_comments.sql
