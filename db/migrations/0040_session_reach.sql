-- What a session's database role can reach, narrowed to what the application needs. The server
-- admits only data statements and refuses the functions below by name; the database refuses
-- them too, so that a text the server misjudges still reaches nothing more.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- orafce's packages are open to PUBLIC: dbms_sql runs any SQL text, dbms_pipe and dbms_alert
-- signal other sessions, utl_file reaches the server's files. The application uses none.
DO $$
DECLARE
    s text;
BEGIN
    FOREACH s IN ARRAY ARRAY['dbms_sql', 'dbms_pipe', 'dbms_alert', 'utl_file'] LOOP
        IF to_regnamespace(s) IS NOT NULL THEN
            EXECUTE format('REVOKE ALL ON SCHEMA %I FROM PUBLIC, zelto_user, zelto_admin, zelto_auth', s);
            EXECUTE format('REVOKE ALL ON ALL FUNCTIONS IN SCHEMA %I FROM PUBLIC, zelto_user, zelto_admin, zelto_auth', s);
            EXECUTE format('REVOKE ALL ON ALL TABLES IN SCHEMA %I FROM PUBLIC, zelto_user, zelto_admin, zelto_auth', s);
        END IF;
    END LOOP;
END
$$;

-- Notifications pile up in the receiving connection; large objects outlive the session that
-- made them and belong to no pool; advisory locks and sleeping hold a backend. Sessions share
-- their database roles, so none of these may be reached by any of them.
DO $$
DECLARE
    f regprocedure;
BEGIN
    FOR f IN
        SELECT p.oid::regprocedure
        FROM pg_proc p
        WHERE p.pronamespace = 'pg_catalog'::regnamespace
          AND (p.proname IN ('pg_notify', 'loread', 'lowrite', 'setval')
               OR p.proname LIKE 'lo\_%'
               OR p.proname LIKE 'pg\_advisory%' OR p.proname LIKE 'pg\_try\_advisory%')
    LOOP
        EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', f);
    END LOOP;
END
$$;

-- Sequences are drawn (nextval), never set: UPDATE on a sequence allows setval.
DO $$
DECLARE
    s regclass;
BEGIN
    FOR s IN
        SELECT c.oid FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
        WHERE c.relkind = 'S' AND n.nspname NOT IN ('pg_catalog', 'information_schema')
    LOOP
        EXECUTE format('REVOKE UPDATE ON SEQUENCE %s FROM PUBLIC, zelto_user, zelto_admin', s);
    END LOOP;
END
$$;
ALTER DEFAULT PRIVILEGES IN SCHEMA quendrix REVOKE UPDATE ON SEQUENCES FROM zelto_user, zelto_admin;

-- Statement texts of other backends: sessions share their database roles, so "the same role"
-- would be every other clerk of every pool. Sessions see their own backend only; the
-- administrators' monitor reads through db_sessions(), which runs with its owner's rights.
REVOKE SELECT ON pg_catalog.pg_stat_activity FROM PUBLIC;
REVOKE EXECUTE ON FUNCTION pg_catalog.pg_stat_get_activity(integer),
                           pg_catalog.pg_stat_get_backend_activity(integer)
    FROM PUBLIC;

CREATE FUNCTION own_activity() RETURNS SETOF pg_catalog.pg_stat_activity
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
    SELECT * FROM pg_catalog.pg_stat_activity WHERE pid = pg_catalog.pg_backend_pid()
$$;
REVOKE ALL ON FUNCTION own_activity() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION own_activity() TO zelto_user, zelto_admin;
-- The owner schema comes first on the sessions' path: the name read without a schema is this.
CREATE VIEW pg_stat_activity WITH (security_invoker = true) AS SELECT * FROM own_activity();
REVOKE ALL ON pg_stat_activity FROM zelto_user, zelto_admin;
GRANT SELECT ON pg_stat_activity TO zelto_user, zelto_admin;

-- The pool's running numbers (stock, check and wire numbers) move only through the functions
-- that draw them: a session could otherwise set a counter back and hand out a number twice.
-- The functions run with their owner's rights and keep to the session's own pool, as the row
-- policy on pl_pool did for them; any other change of a counter by a session is refused.
REVOKE UPDATE (ctrl_num, check_num, wire_num) ON pl_pool FROM zelto_user;

-- Whether the caller may draw a number of the pool: a session only of its own pool; the
-- server's and the operator's connections (no session role) of any.
CREATE FUNCTION may_draw_pool_number(pool integer) RETURNS boolean
LANGUAGE sql STABLE
SET search_path = pg_catalog, pg_temp
AS $$
    SELECT pool = quendrix.session_pool_id()
        OR NOT EXISTS (SELECT 1 FROM pg_roles r
                       WHERE r.rolname = session_user AND NOT r.rolsuper
                         AND (pg_has_role(r.oid, 'zelto_user', 'MEMBER') OR pg_has_role(r.oid, 'zelto_admin', 'MEMBER')))
$$;

-- Raises the pool's counter by one and hands out the new value (the update locks the pool row,
-- so concurrent callers queue and never get the same number).
CREATE FUNCTION draw_pool_number(ipool_id integer, counter text) RETURNS bigint
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    result bigint;
BEGIN
    IF counter NOT IN ('ctrl_num', 'check_num', 'wire_num') THEN
        RAISE EXCEPTION 'No running number %', counter;
    END IF;
    EXECUTE format('UPDATE quendrix.pl_pool p SET %1$I = p.%1$I + 1 '
                   'WHERE p.id = $1 AND quendrix.may_draw_pool_number(p.id) RETURNING p.%1$I', counter)
        INTO result USING ipool_id;
    IF result IS NULL THEN
        RAISE EXCEPTION 'Pool % does not exist', ipool_id;
    END IF;
    RETURN result;
END
$$;

CREATE OR REPLACE FUNCTION pl_get_next_ctrl_num(pool_id integer, OUT result bigint)
LANGUAGE sql AS $$ SELECT quendrix.draw_pool_number(pool_id, 'ctrl_num') $$;
CREATE OR REPLACE FUNCTION pl_get_next_check_num(pool_id integer, OUT result bigint)
LANGUAGE sql AS $$ SELECT quendrix.draw_pool_number(pool_id, 'check_num') $$;
CREATE OR REPLACE FUNCTION pl_get_next_wire_num(pool_id integer, OUT result bigint)
LANGUAGE sql AS $$ SELECT quendrix.draw_pool_number(pool_id, 'wire_num') $$;

-- Administrators write the pool row (its settings), but not its counters either; inside the
-- functions above the owner (a superuser) updates.
CREATE FUNCTION pool_counters_unchanged() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    IF (NEW.ctrl_num, NEW.check_num, NEW.wire_num) IS DISTINCT FROM (OLD.ctrl_num, OLD.check_num, OLD.wire_num)
       AND NOT (SELECT r.rolsuper FROM pg_roles r WHERE r.rolname = current_user) THEN
        RAISE EXCEPTION 'The pool''s running numbers are drawn only through their functions'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER pool_counters_unchanged BEFORE UPDATE OF ctrl_num, check_num, wire_num ON pl_pool
    FOR EACH ROW EXECUTE FUNCTION pool_counters_unchanged();
