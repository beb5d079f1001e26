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
-- Routine quendrix.session_identity: its current text is db/routines/quendrix/session_identity.sql
-- Routine quendrix.session_pool_id: its current text is db/routines/quendrix/session_pool_id.sql
-- Routine quendrix.session_user_id: its current text is db/routines/quendrix/session_user_id.sql
-- Routine quendrix.session_pool_code: its current text is db/routines/quendrix/session_pool_code.sql
-- Routine quendrix.session_is_admin: its current text is db/routines/quendrix/session_is_admin.sql
-- Routine quendrix.register_session: its current text is db/routines/quendrix/register_session.sql
-- Routine quendrix.forget_ended_sessions: its current text is db/routines/quendrix/forget_ended_sessions.sql
-- Routine pkg_pl_except_event.write_event: its current text is db/routines/pkg_pl_except_event/write_event.sql
DROP FUNCTION IF EXISTS pkg_pl_except_event.session_number(text);
-- Routine public.restrict_to_pool: its current text is db/routines/public/restrict_to_pool.sql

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
