-- What the pools of a domain share (companies, their people, licences, badges, comments), kept to
-- the sessions of those pools; partner messages kept to their pool; commit keys kept to their
-- user and reachable only through the server's functions; the file store's ownership answered
-- on the server's own connection, with a quota per pool; the DPV password checked by the server;
-- the workstation's address in the change history; and every table's owner declared, so that
-- a table owned by a pool or a domain cannot be left without its row policy.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The domains of the session's pool (vendor and buyer side). STABLE and without arguments, so a
-- policy that compares with (SELECT session_domain_ids()) reads it once per statement.
CREATE FUNCTION session_domain_ids() RETURNS integer[]
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
    SELECT ARRAY[p.vendor_domain_id, p.buyer_domain_id]
    FROM quendrix.pl_pool p
    WHERE p.id = quendrix.session_pool_id()
$$;
REVOKE ALL ON FUNCTION session_domain_ids() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION session_domain_ids() TO zelto_user, zelto_admin, zelto_auth;

-- Domain tables are guarded as pool tables are (restrict_to_pool), with an expression over the
-- session's domains: USING and WITH CHECK, so no row is moved into another domain.
DO $$
DECLARE
    company constant text := 'EXISTS (SELECT 1 FROM quendrix.pl_company p WHERE p.id = %I)';
    orgbox constant text := 'EXISTS (SELECT 1 FROM quendrix.pl_orgbox p WHERE p.id = %I)';
    t record;
BEGIN
    FOR t IN SELECT * FROM (VALUES
        ('pl_company', 'domain_id = ANY ((SELECT quendrix.session_domain_ids())::integer[])'),
        -- The rest hangs on a company or on one of its people, whose own policy narrows it.
        ('pl_orgbox', format(company, 'company_id')),
        ('pl_company_comment', format(company, 'company_id')),
        ('pl_company_onaccount', format(company, 'company_id')),
        ('pl_orgbox_comment', format(orgbox, 'orgbox_id')),
        ('pl_orgbox_onaccount', format(orgbox, 'orgbox_id')),
        ('pl_badge', format(orgbox, 'orgbox_id')),
        ('pl_orgbox_relationship', format(orgbox, 'parent_orgbox_id') || ' AND ' || format(orgbox, 'child_orgbox_id')),
        ('pl_license', '(object_type = 1 AND ' || format(company, 'object_id') || ') OR (object_type = 2 AND '
                       || format(orgbox, 'object_id') || ')')
    ) AS v (tbl, owned)
    LOOP
        PERFORM public.restrict_to_pool(t.tbl::regclass, t.owned);
    END LOOP;
END
$$;

-- Every session reads the domains (pools and companies name them); administrators change only
-- their own pool's.
ALTER TABLE pl_domain ENABLE ROW LEVEL SECURITY;
CREATE POLICY domain_read ON pl_domain FOR SELECT TO zelto_user, zelto_admin USING (true);
CREATE POLICY domain_add ON pl_domain FOR INSERT TO zelto_user, zelto_admin WITH CHECK (true);
CREATE POLICY domain_write ON pl_domain FOR UPDATE TO zelto_user, zelto_admin
    USING (id = ANY ((SELECT quendrix.session_domain_ids())::integer[])) WITH CHECK (id = ANY ((SELECT quendrix.session_domain_ids())::integer[]));
CREATE POLICY domain_remove ON pl_domain FOR DELETE TO zelto_user, zelto_admin
    USING (id = ANY ((SELECT quendrix.session_domain_ids())::integer[]));
CREATE POLICY server_rows ON pl_domain TO zelto_auth USING (true) WITH CHECK (true);

-- A pool's domains decide which shared rows its sessions reach, so no session moves its pool
-- into another domain (the administrators' pool settings keep every other column). A superuser
-- counts as a member of every role, so the owner's own changes are told apart first.
CREATE FUNCTION pl_pool_keep_domains() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF (NEW.vendor_domain_id IS DISTINCT FROM OLD.vendor_domain_id OR NEW.buyer_domain_id IS DISTINCT FROM OLD.buyer_domain_id)
       AND NOT (SELECT r.rolsuper FROM pg_roles r WHERE r.rolname = current_user)
       AND (pg_has_role(current_user, 'zelto_user', 'MEMBER') OR pg_has_role(current_user, 'zelto_admin', 'MEMBER')) THEN
        RAISE EXCEPTION 'A session cannot change the domains of its pool' USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER pl_pool_keep_domains BEFORE UPDATE OF vendor_domain_id, buyer_domain_id ON pl_pool
    FOR EACH ROW EXECUTE FUNCTION pl_pool_keep_domains();

-- The old user list is read only, as its comment always said.
SELECT public.restrict_to_admins('users');

-- Partner messages belong to the pool of the vehicle they concern: an incoming one names the
-- partner's stock number (alt_stock_num), an outgoing one the vehicle's own id. The server
-- files a message with its pool; one it cannot place is seen by no session.
ALTER TABLE copart_xml_in ADD COLUMN pool_id integer REFERENCES pl_pool (id);
CREATE INDEX copart_xml_in_pool_ix ON copart_xml_in (pool_id, carid);
CREATE FUNCTION copart_xml_in_pool() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = quendrix, pg_catalog, pg_temp AS $$
BEGIN
    IF NEW.pool_id IS NULL THEN
        IF NEW.lot_stage >= 0 THEN
            SELECT min(i.pool_id) INTO NEW.pool_id FROM pl_inventory i WHERE i.alt_stock_num = NEW.carid;
        ELSIF NEW.carid ~ '^[0-9]{1,9}$' THEN
            SELECT i.pool_id INTO NEW.pool_id FROM pl_inventory i WHERE i.id = NEW.carid::integer;
        END IF;
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION copart_xml_in_pool() FROM PUBLIC;
CREATE TRIGGER copart_xml_in_pool BEFORE INSERT ON copart_xml_in FOR EACH ROW EXECUTE FUNCTION copart_xml_in_pool();
UPDATE copart_xml_in m SET pool_id = (SELECT min(i.pool_id) FROM pl_inventory i WHERE i.alt_stock_num = m.carid)
WHERE m.pool_id IS NULL AND m.lot_stage >= 0;
UPDATE copart_xml_in m SET pool_id = i.pool_id FROM pl_inventory i
WHERE m.pool_id IS NULL AND m.lot_stage < 0 AND m.carid ~ '^[0-9]{1,9}$' AND i.id = m.carid::integer;
SELECT public.restrict_to_pool('copart_xml_in', 'pool_id = (SELECT quendrix.session_pool_id())');

-- The workstation's address, as the application server sees its connection, kept with the
-- session's identity: the database itself only sees the server.
ALTER TABLE app_session_identity ADD COLUMN client_address varchar(64);
DROP FUNCTION register_session(integer, integer, varchar, integer, varchar, integer, boolean);
CREATE FUNCTION register_session(ipid integer, iuser_id integer, iuser_name varchar, ipool_id integer,
                                 ipool_code varchar, irole_id integer, iis_admin boolean,
                                 iclient_address varchar DEFAULT NULL) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    started timestamptz;
    role_name name;
    address varchar(64);
BEGIN
    SELECT a.backend_start, r.rolname INTO started, role_name
    FROM pg_stat_get_activity(ipid) a
    JOIN pg_roles r ON r.oid = a.usesysid;
    IF started IS NULL THEN
        RAISE EXCEPTION 'no backend with pid %', ipid;
    END IF;
    IF NOT pg_has_role(role_name, 'zelto_user', 'MEMBER') AND NOT pg_has_role(role_name, 'zelto_admin', 'MEMBER') THEN
        RAISE EXCEPTION 'backend % is no session''s', ipid;
    END IF;
    IF iis_admin AND NOT pg_has_role(role_name, 'zelto_admin', 'MEMBER') THEN
        RAISE EXCEPTION 'backend % is no administrator''s session', ipid;
    END IF;
    -- An address that is none is not recorded (the history then falls back to the connection's).
    BEGIN
        address := host(nullif(btrim(iclient_address), '')::inet);
    EXCEPTION WHEN invalid_text_representation THEN
        address := NULL;
    END;
    INSERT INTO quendrix.app_session_identity
        (pid, backend_start, user_id, user_name, pool_id, pool_code, role_id, is_admin, at, client_address)
    VALUES (ipid, started, iuser_id, iuser_name, ipool_id, upper(ipool_code), irole_id, iis_admin, now(), address)
    ON CONFLICT (pid) DO UPDATE
    SET backend_start = EXCLUDED.backend_start, user_id = EXCLUDED.user_id, user_name = EXCLUDED.user_name,
        pool_id = EXCLUDED.pool_id, pool_code = EXCLUDED.pool_code, role_id = EXCLUDED.role_id,
        is_admin = EXCLUDED.is_admin, at = EXCLUDED.at, client_address = EXCLUDED.client_address;
END
$$;
REVOKE ALL ON FUNCTION register_session(integer, integer, varchar, integer, varchar, integer, boolean, varchar) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION register_session(integer, integer, varchar, integer, varchar, integer, boolean, varchar)
    TO zelto_auth;

-- The change history of a shared row (a company) is filed with its domain as well as with the
-- acting pool, so that every pool of the domain sees it; the address is the workstation's.
ALTER TABLE pl_translog ADD COLUMN domain_id integer;
CREATE INDEX pl_translog_domain_ix ON pl_translog (domain_id, inventory_id) WHERE domain_id IS NOT NULL;
DROP POLICY pool_rows ON pl_translog;
CREATE POLICY pool_rows ON pl_translog TO zelto_user, zelto_admin
    USING (pool_id = (SELECT quendrix.session_pool_id()) OR domain_id = ANY ((SELECT quendrix.session_domain_ids())::integer[]))
    WITH CHECK (pool_id = (SELECT quendrix.session_pool_id()));
UPDATE pl_translog t SET domain_id = c.domain_id FROM pl_company c
WHERE upper(t.fk_type) = 'PL_COMPANY' AND c.id = t.fk_id AND t.domain_id IS NULL;

CREATE OR REPLACE FUNCTION translog_row() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = quendrix, pg_catalog, pg_temp AS $$
DECLARE
    r record;
    ident app_session_identity;
    pool integer;
    domain integer;
BEGIN
    IF TG_OP = 'DELETE' THEN
        r := OLD;
    ELSE
        r := NEW;
    END IF;
    ident := quendrix.session_identity();
    IF TG_TABLE_NAME = 'pl_inventory' THEN
        pool := r.pool_id;
    ELSE
        pool := ident.pool_id;
    END IF;
    IF TG_TABLE_NAME = 'pl_company' THEN
        domain := r.domain_id;
    END IF;
    INSERT INTO pl_translog (userid, username, whystring, ipaddress, edittype, fk_type, fk_id, inventory_id,
                             pool_id, domain_id, appname)
    VALUES (ident.user_id, ident.user_name, left(current_setting('zelto.why', true), 255),
            coalesce(ident.client_address, host(inet_client_addr())),
            CASE TG_OP WHEN 'INSERT' THEN 'INS' WHEN 'UPDATE' THEN 'UPD' ELSE 'DEL' END,
            upper(TG_TABLE_NAME), r.id, r.id, pool, domain, current_setting('application_name', true));
    RETURN NULL;
END
$$;

-- Commit keys: each belongs to the user whose session recorded it, and sessions reach them only
-- through these functions, which know no other user's keys and delete none. A key is needed
-- only while its client may resend, so the keys of before this change are dropped.
DELETE FROM app_request_keys;
ALTER TABLE app_request_keys DROP CONSTRAINT app_request_keys_pkey;
ALTER TABLE app_request_keys ADD COLUMN user_id integer NOT NULL;
ALTER TABLE app_request_keys ADD PRIMARY KEY (user_id, request_key);
REVOKE ALL ON app_request_keys FROM PUBLIC, zelto_user, zelto_admin;

-- The user whose keys the session reaches; a connection without an identity reaches none.
CREATE FUNCTION request_key_user() RETURNS integer
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    who integer := quendrix.session_user_id();
BEGIN
    IF who IS NULL THEN
        RAISE EXCEPTION 'no session identity' USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN who;
END
$$;

-- Claims a key for a statement about to run: NULL when the key is new (the caller runs the
-- statement and records its outcome), else the outcome recorded under it. A concurrent claim
-- of the same key waits for the first transaction and then finds its outcome.
CREATE FUNCTION request_key_claim(ikey varchar) RETURNS bigint
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    who integer := quendrix.request_key_user();
    done bigint;
BEGIN
    INSERT INTO quendrix.app_request_keys (user_id, request_key, rows_affected) VALUES (who, ikey, -1)
    ON CONFLICT (user_id, request_key) DO NOTHING;
    IF FOUND THEN
        RETURN NULL;
    END IF;
    SELECT k.rows_affected INTO done FROM quendrix.app_request_keys k WHERE k.user_id = who AND k.request_key = ikey;
    RETURN done;
END
$$;

CREATE FUNCTION request_key_done(ikey varchar, irows bigint) RETURNS void
LANGUAGE sql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
    UPDATE quendrix.app_request_keys SET rows_affected = irows
    WHERE user_id = quendrix.session_user_id() AND request_key = ikey
$$;

-- Records the key of a transaction in that transaction; a key used before fails (and with it
-- the commit).
CREATE FUNCTION request_key_commit(ikey varchar) RETURNS void
LANGUAGE sql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
    INSERT INTO quendrix.app_request_keys (user_id, request_key, rows_affected)
    VALUES (quendrix.request_key_user(), ikey, 0)
$$;

CREATE FUNCTION request_key_committed(ikey varchar) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
    SELECT EXISTS (SELECT 1 FROM quendrix.app_request_keys k
                   WHERE k.user_id = quendrix.session_user_id() AND k.request_key = ikey)
$$;

-- The server clears keys no client can still resend, at its start.
CREATE FUNCTION forget_old_request_keys() RETURNS integer
LANGUAGE sql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
    WITH gone AS (DELETE FROM quendrix.app_request_keys WHERE at < now() - interval '7 days' RETURNING 1)
    SELECT count(*)::integer FROM gone
$$;
REVOKE ALL ON FUNCTION request_key_user(), request_key_claim(varchar), request_key_done(varchar, bigint),
                       request_key_commit(varchar), request_key_committed(varchar), forget_old_request_keys() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION request_key_claim(varchar), request_key_done(varchar, bigint), request_key_commit(varchar),
                          request_key_committed(varchar) TO zelto_user, zelto_admin;
GRANT EXECUTE ON FUNCTION forget_old_request_keys() TO zelto_auth;

-- The file store asks on its own connection, never in the session's transaction, whether an
-- owner of stored files belongs to the session's pool: what a session changed and has not
-- committed (or will roll back) does not count. Vehicles and tow calls are the pool's own;
-- companies and their people belong to the pool's vendor or buyer domain; a pool only to itself.
DROP FUNCTION file_store_owner_in_pool(text, bigint);
CREATE FUNCTION file_store_owner_of_pool(ipool_id integer, iobject_type text, iowner_id bigint) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
    SELECT coalesce(CASE upper(iobject_type)
        WHEN 'ZELTO.CARPHOTOS' THEN
            EXISTS (SELECT 1 FROM quendrix.pl_inventory i WHERE i.id = iowner_id AND i.pool_id = ipool_id)
        WHEN 'ZELTO.TOWCALLS' THEN
            EXISTS (SELECT 1 FROM quendrix.pl_tow_call t WHERE t.id = iowner_id AND t.pool_id = ipool_id)
        WHEN 'ZELTO.COMPANIES' THEN
            EXISTS (SELECT 1 FROM quendrix.pl_company c JOIN quendrix.pl_pool p ON p.id = ipool_id
                    WHERE c.id = iowner_id AND c.domain_id IN (p.vendor_domain_id, p.buyer_domain_id))
        WHEN 'ZELTO.PEOPLE' THEN
            EXISTS (SELECT 1 FROM quendrix.pl_orgbox o
                    JOIN quendrix.pl_company c ON c.id = o.company_id
                    JOIN quendrix.pl_pool p ON p.id = ipool_id
                    WHERE o.id = iowner_id AND c.domain_id IN (p.vendor_domain_id, p.buyer_domain_id))
        WHEN 'ZELTO.POOLS' THEN
            iowner_id = ipool_id
        WHEN 'ZELTO.DOMAINS' THEN
            EXISTS (SELECT 1 FROM quendrix.pl_pool p
                    WHERE p.id = ipool_id AND iowner_id IN (p.vendor_domain_id, p.buyer_domain_id))
        ELSE false
    END, false)
$$;

-- What each stored file takes and which pool stored it last, for the pools' quotas.
CREATE TABLE app_stored_files (
    object_type varchar(40) NOT NULL,
    owner_id bigint NOT NULL,
    file_name varchar(255) NOT NULL,
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    bytes bigint NOT NULL CHECK (bytes >= 0),
    stored_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (object_type, owner_id, file_name)
);
CREATE INDEX app_stored_files_pool_ix ON app_stored_files (pool_id) INCLUDE (bytes);
REVOKE ALL ON app_stored_files FROM PUBLIC, zelto_user, zelto_admin;

-- Books a file of ibytes for a pool: false (and nothing booked) when the pool's files, the file
-- it replaces not counted, would pass iquota bytes (0: no quota). One pool's bookings wait for
-- each other, so two uploads at once cannot both pass the last free bytes.
CREATE FUNCTION file_store_book(ipool_id integer, iobject_type text, iowner_id bigint, ifile_name text,
                                ibytes bigint, iquota bigint) RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    used bigint;
BEGIN
    PERFORM pg_advisory_xact_lock(hashtext('quendrix.app_stored_files'), ipool_id);
    IF iquota > 0 THEN
        SELECT coalesce(sum(f.bytes), 0) INTO used FROM quendrix.app_stored_files f
        WHERE f.pool_id = ipool_id AND NOT (f.object_type = iobject_type AND f.owner_id = iowner_id AND f.file_name = ifile_name);
        IF used + ibytes > iquota THEN
            RETURN false;
        END IF;
    END IF;
    INSERT INTO quendrix.app_stored_files (object_type, owner_id, file_name, pool_id, bytes)
    VALUES (iobject_type, iowner_id, ifile_name, ipool_id, ibytes)
    ON CONFLICT (object_type, owner_id, file_name) DO UPDATE
    SET pool_id = EXCLUDED.pool_id, bytes = EXCLUDED.bytes, stored_at = now();
    RETURN true;
END
$$;

CREATE FUNCTION file_store_forget(iobject_type text, iowner_id bigint, ifile_name text) RETURNS void
LANGUAGE sql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
    DELETE FROM quendrix.app_stored_files
    WHERE object_type = iobject_type AND owner_id = iowner_id AND file_name = ifile_name
$$;
REVOKE ALL ON FUNCTION file_store_owner_of_pool(integer, text, bigint),
                       file_store_book(integer, text, bigint, text, bigint, bigint),
                       file_store_forget(text, bigint, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION file_store_owner_of_pool(integer, text, bigint),
                          file_store_book(integer, text, bigint, text, bigint, bigint),
                          file_store_forget(text, bigint, text) TO zelto_auth;

-- The DPV password is checked by the server, which slows repeated wrong entries; a session
-- cannot call the check itself (and so not past the server's count).
CREATE FUNCTION pl_check_dpv_password_of(ipool_id integer, ipassword varchar, OUT result integer)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = quendrix, public, pg_catalog, pg_temp
AS $$
DECLARE
    stored text;
    typed text := btrim(coalesce(ipassword, ''));
BEGIN
    SELECT s.dpv_password_hash INTO stored FROM pl_pool_secret s WHERE s.pool_id = ipool_id;
    IF stored IS NULL THEN
        result := CASE WHEN typed = '' THEN 1 ELSE 0 END;
    ELSE
        result := CASE WHEN public.crypt(typed, stored) = stored THEN 1 ELSE 0 END;
    END IF;
END
$$;
CREATE OR REPLACE FUNCTION pl_check_dpv_password(ipassword varchar, OUT result integer)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = quendrix, public, pg_catalog, pg_temp
AS $$
    SELECT pl_check_dpv_password_of(session_pool_id(), ipassword)
$$;
REVOKE ALL ON FUNCTION pl_check_dpv_password_of(integer, varchar) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_check_dpv_password_of(integer, varchar) TO zelto_auth;
REVOKE ALL ON FUNCTION pl_check_dpv_password(varchar) FROM zelto_user, zelto_admin;

-- Who owns each table's rows, declared in the table's comment as "owner: <kind>" (more text may
-- follow on later lines):
--   pool    rows of one pool; row-level security with a policy for both session roles
--   domain  rows that the pools of one domain share; the same
--   server  the server's own; the session roles hold no right on it
--   none    shared by every pool (lookups, settings of the whole system)
-- The pool-security test fails for a table without a declaration, and for a pool or domain
-- table without its policies. A later migration declares each table it creates.
-- (COMMENT ON TABLE x IS 'owner: pool', or SELECT public.declare_owner('x', 'pool')).
CREATE FUNCTION public.declare_owner(tbl regclass, kind text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF kind IS NULL OR kind NOT IN ('pool', 'domain', 'server', 'none') THEN
        RAISE EXCEPTION 'no owner kind: %', kind;
    END IF;
    EXECUTE format('COMMENT ON TABLE %s IS %L', tbl, 'owner: ' || kind);
END
$$;
REVOKE ALL ON FUNCTION public.declare_owner(regclass, text) FROM PUBLIC;

DO $$
DECLARE
    t record;
BEGIN
    FOR t IN SELECT * FROM (VALUES
        ('pool', ARRAY['app_access', 'app_domain_printers', 'app_error_reports', 'app_scanned_images',
                       'app_user_settings', 'app_users', 'copart_xml_in', 'pl_adv_vendor_payment', 'pl_auction',
                       'pl_auction_buyers', 'pl_auction_inventory', 'pl_auction_sale_line', 'pl_bid_history',
                       'pl_buyer_auto_fee', 'pl_buyer_fee_schedule', 'pl_buyer_fee_schedule_details',
                       'pl_buyer_payment', 'pl_buyer_payment_receipt', 'pl_company_charges', 'pl_event_group',
                       'pl_event_group_detail', 'pl_exception_event', 'pl_iaa_data', 'pl_inventory',
                       'pl_inventory_charges', 'pl_inventory_comment', 'pl_inventory_cr', 'pl_inventory_internal',
                       'pl_inventory_internal_charges', 'pl_label', 'pl_location', 'pl_network_aims_charges',
                       'pl_network_comment_sent', 'pl_network_updates', 'pl_network_xml_in', 'pl_network_xml_out',
                       'pl_network_yards', 'pl_pool', 'pl_pool_form', 'pl_pool_secret', 'pl_roladex', 'pl_route',
                       'pl_sale_line', 'pl_till', 'pl_tow_agreement', 'pl_tow_agreement_detail', 'pl_tow_call',
                       'pl_tow_call_charges', 'pl_tow_call_comment', 'pl_tow_call_details', 'pl_tow_call_payments',
                       'pl_tow_call_trucks', 'pl_translog', 'pl_vendor_fee_schedule',
                       'pl_vendor_fee_schedule_details', 'pl_vendor_payment', 'pl_virbid_increment', 'pl_zone']),
        ('domain', ARRAY['pl_badge', 'pl_bfp', 'pl_bfp_charge', 'pl_bfp_charge_calc', 'pl_bfp_fee', 'pl_bfp_fee_calc',
                         'pl_company', 'pl_company_comment', 'pl_company_onaccount', 'pl_domain', 'pl_fp',
                         'pl_fp_charge', 'pl_license', 'pl_orgbox', 'pl_orgbox_comment', 'pl_orgbox_onaccount',
                         'pl_orgbox_relationship', 'pl_tow_plan', 'pl_tow_plan_detail', 'pl_vfp', 'pl_vfp_charge',
                         'pl_vfp_charge_calc', 'pl_vfp_office', 'pl_vfp_sale_line', 'pl_vfp_tow_detail',
                         'qx_not_template']),
        ('server', ARRAY['app_request_keys', 'app_server_key', 'app_session_identity', 'app_stored_files',
                         'pl_network_secret']),
        -- Configuration of the whole system (the administrator tier's), lookups, the web
        -- sites, the server list and test row, and the partner web page's inbox before any
        -- pool is known (administrators only).
        ('none', ARRAY['app_filters', 'app_filters_ip', 'app_jobs', 'app_printers', 'app_roles', 'app_security',
                       'app_server_test', 'app_subroles', 'apps', 'domain', 'orvik_servers', 'pl_company_type',
                       'pl_form', 'pl_form_type', 'pl_label_type', 'pl_network', 'pl_orgbox_type', 'pl_payment_type',
                       'pl_picture_size', 'qx_string', 'users', 'vin_wmi', 'web_content', 'xml_fromweb', 'zip_codes'])
    ) AS v (kind, tables)
    LOOP
        PERFORM public.declare_owner(tbl::regclass, t.kind) FROM unnest(t.tables) AS tbl;
    END LOOP;
END
$$;
