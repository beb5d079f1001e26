-- Who works in each database connection, and the pool separation built on it.
--
-- The application server writes the identity of a session (user, role, pool, administrator or
-- not) through its own privileged connection into app_session_identity, keyed by the backend's
-- pid and start time, before the client's first statement. Sessions can neither read nor write
-- that table, and no setting a client may change (set_config, SET) takes part: the policies and
-- the audit read the identity only through session_identity(), which runs with the owner's
-- rights. A row left behind by a backend that ended never matches a new backend with the same
-- pid, since the start times differ.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE TABLE app_session_identity (
    pid integer PRIMARY KEY,
    backend_start timestamptz NOT NULL,
    user_id integer NOT NULL,
    user_name varchar(50),
    pool_id integer NOT NULL,
    pool_code varchar(20),
    role_id integer,
    is_admin boolean NOT NULL DEFAULT false,
    at timestamptz NOT NULL DEFAULT now()
);
REVOKE ALL ON app_session_identity FROM PUBLIC, zelto_user, zelto_admin;
GRANT SELECT, DELETE ON app_session_identity TO zelto_auth;

-- STABLE and without arguments: a policy that compares with (SELECT session_pool_id()) runs it
-- once per statement, not once per row.
CREATE FUNCTION session_identity() RETURNS app_session_identity
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
    SELECT s.*
    FROM quendrix.app_session_identity s
    WHERE s.pid = pg_backend_pid()
      AND s.backend_start = (SELECT a.backend_start FROM pg_stat_get_activity(pg_backend_pid()) a)
$$;

CREATE FUNCTION session_pool_id() RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT (quendrix.session_identity()).pool_id $$;
CREATE FUNCTION session_user_id() RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT (quendrix.session_identity()).user_id $$;
CREATE FUNCTION session_pool_code() RETURNS varchar
LANGUAGE sql STABLE AS $$ SELECT (quendrix.session_identity()).pool_code $$;
CREATE FUNCTION session_is_admin() RETURNS boolean
LANGUAGE sql STABLE AS $$ SELECT coalesce((quendrix.session_identity()).is_admin, false) $$;

-- Called by the server's login role for a backend that one of the session roles has just
-- opened. An administrator's identity is only given to a backend of the administrators'
-- database role, so a mistake on the server cannot lift an ordinary connection.
CREATE FUNCTION register_session(ipid integer, iuser_id integer, iuser_name varchar, ipool_id integer,
                                 ipool_code varchar, irole_id integer, iis_admin boolean) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    started timestamptz;
    role_name name;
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
    INSERT INTO quendrix.app_session_identity
        (pid, backend_start, user_id, user_name, pool_id, pool_code, role_id, is_admin, at)
    VALUES (ipid, started, iuser_id, iuser_name, ipool_id, upper(ipool_code), irole_id, iis_admin, now())
    ON CONFLICT (pid) DO UPDATE
    SET backend_start = EXCLUDED.backend_start, user_id = EXCLUDED.user_id, user_name = EXCLUDED.user_name,
        pool_id = EXCLUDED.pool_id, pool_code = EXCLUDED.pool_code, role_id = EXCLUDED.role_id,
        is_admin = EXCLUDED.is_admin, at = EXCLUDED.at;
END
$$;

-- Rows of backends that are gone (the server clears them at start and at each session's end).
CREATE FUNCTION forget_ended_sessions() RETURNS integer
LANGUAGE sql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
    WITH gone AS (
        DELETE FROM quendrix.app_session_identity s
        WHERE NOT EXISTS (SELECT 1 FROM pg_stat_get_activity(s.pid) a WHERE a.backend_start = s.backend_start)
        RETURNING 1)
    SELECT count(*)::integer FROM gone
$$;
REVOKE ALL ON FUNCTION register_session(integer, integer, varchar, integer, varchar, integer, boolean),
                       forget_ended_sessions() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION register_session(integer, integer, varchar, integer, varchar, integer, boolean),
                          forget_ended_sessions() TO zelto_auth;

-- The audit identity of the exception log comes from the same place.
CREATE OR REPLACE FUNCTION pkg_pl_except_event.write_event(ievent_type varchar, iid numeric,
                                                           iinventory_id numeric DEFAULT NULL,
                                                           ifee_name varchar DEFAULT NULL,
                                                           iold numeric DEFAULT NULL, inew numeric DEFAULT NULL,
                                                           sfeerate varchar DEFAULT NULL,
                                                           ireport_code varchar DEFAULT NULL,
                                                           ireport_name varchar DEFAULT NULL,
                                                           ireport_params varchar DEFAULT NULL)
RETURNS void
LANGUAGE sql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    INSERT INTO quendrix.pl_exception_event
        (event_type, object_id, inventory_id, fee_name, old_value, new_value, fee_rate,
         report_code, report_name, report_params, user_id, pool_id)
    VALUES (ievent_type, iid, iinventory_id, left(ifee_name, 100), iold, inew, left(sfeerate, 50),
            left(ireport_code, 50), left(ireport_name, 50), left(ireport_params, 50),
            quendrix.session_user_id(), quendrix.session_pool_id())
$$;
DROP FUNCTION pkg_pl_except_event.session_number(text);

-- Row-level security for a table whose rows belong to a pool: sessions see and write only the
-- rows for which owned (an expression over the row) holds; the server's login role, which
-- reads users and pools at login, sees every row. Tables added later call this too.
CREATE FUNCTION public.restrict_to_pool(tbl regclass, owned text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE format('ALTER TABLE %s ENABLE ROW LEVEL SECURITY', tbl);
    EXECUTE format('CREATE POLICY pool_rows ON %s TO zelto_user, zelto_admin USING (%s) WITH CHECK (%s)',
                   tbl, owned, owned);
    EXECUTE format('CREATE POLICY server_rows ON %s TO zelto_auth USING (true) WITH CHECK (true)', tbl);
END
$$;
REVOKE ALL ON FUNCTION public.restrict_to_pool(regclass, text) FROM PUBLIC;

DO $$
DECLARE
    own constant text := 'pool_id = (SELECT quendrix.session_pool_id())';
    t record;
BEGIN
    FOR t IN SELECT * FROM (VALUES
        ('pl_inventory', own),
        ('pl_location', own),
        ('pl_auction', own),
        ('pl_buyer_fee_schedule', own),
        ('pl_sale_line', own),
        ('pl_pool_form', own),
        ('pl_label', own),
        ('pl_pool_secret', own),
        ('pl_exception_event', own),
        -- An error report may come before the pool is known; a user row is first saved with
        -- only its id, and the editor gives it the pool after.
        ('app_error_reports', own || ' OR pool_id IS NULL'),
        ('app_users', own || ' OR pool_id IS NULL'),
        -- Rows that belong to a pool through the row they hang on, which the parent's own
        -- policy already narrows to the session's pool.
        ('pl_inventory_comment', 'EXISTS (SELECT 1 FROM quendrix.pl_inventory p WHERE p.id = assignment_id)'),
        ('pl_inventory_internal', 'EXISTS (SELECT 1 FROM quendrix.pl_inventory p WHERE p.id = inventory_id)'),
        ('pl_inventory_internal_charges',
         'EXISTS (SELECT 1 FROM quendrix.pl_inventory_internal p WHERE p.id = internal_id)'),
        ('pl_auction_inventory', 'EXISTS (SELECT 1 FROM quendrix.pl_auction p WHERE p.id = auction_id)'),
        ('pl_auction_buyers', 'EXISTS (SELECT 1 FROM quendrix.pl_auction p WHERE p.id = auction_id)'),
        ('pl_buyer_fee_schedule_details',
         'EXISTS (SELECT 1 FROM quendrix.pl_buyer_fee_schedule p WHERE p.id = schedule_id)'),
        ('app_access', 'EXISTS (SELECT 1 FROM quendrix.app_users p WHERE p.id = userid)')
    ) AS v (tbl, owned)
    LOOP
        PERFORM public.restrict_to_pool(t.tbl::regclass, t.owned);
    END LOOP;
END
$$;

-- Every session reads every pool row (other pools appear in yard and network lists) and
-- updates only its own (which columns, the administrator tier decides).
ALTER TABLE pl_pool ENABLE ROW LEVEL SECURITY;
CREATE POLICY pool_read ON pl_pool FOR SELECT TO zelto_user, zelto_admin USING (true);
CREATE POLICY pool_write ON pl_pool FOR UPDATE TO zelto_user, zelto_admin
    USING (id = (SELECT quendrix.session_pool_id())) WITH CHECK (id = (SELECT quendrix.session_pool_id()));
CREATE POLICY server_rows ON pl_pool TO zelto_auth USING (true) WITH CHECK (true);

-- A view runs with its owner's rights unless told otherwise, which would pass by the policies
-- of the tables beneath it: every view of the schema reads as the session.
DO $$
DECLARE
    v regclass;
BEGIN
    FOR v IN SELECT c.oid FROM pg_class c WHERE c.relnamespace = 'quendrix'::regnamespace AND c.relkind = 'v'
    LOOP
        EXECUTE format('ALTER VIEW %s SET (security_invoker = true)', v);
    END LOOP;
END
$$;
