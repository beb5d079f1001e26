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
-- Routine quendrix.own_activity: its current text is db/routines/quendrix/own_activity.sql
-- View quendrix.pg_stat_activity: its current text is db/routines/quendrix/pg_stat_activity.sql

-- The pool's running numbers (stock, check and wire numbers) move only through the functions
-- that draw them: a session could otherwise set a counter back and hand out a number twice.
-- The functions run with their owner's rights and keep to the session's own pool, as the row
-- policy on pl_pool did for them; any other change of a counter by a session is refused.
REVOKE UPDATE (ctrl_num, check_num, wire_num) ON pl_pool FROM zelto_user;
-- Routine quendrix.may_draw_pool_number: its current text is db/routines/quendrix/may_draw_pool_number.sql
-- Routine quendrix.draw_pool_number: its current text is db/routines/quendrix/draw_pool_number.sql
-- Routine quendrix.pl_get_next_ctrl_num: its current text is db/routines/quendrix/pl_get_next_ctrl_num.sql
-- Routine quendrix.pl_get_next_check_num: its current text is db/routines/quendrix/pl_get_next_check_num.sql
-- Routine quendrix.pl_get_next_wire_num: its current text is db/routines/quendrix/pl_get_next_wire_num.sql
-- Routine quendrix.pool_counters_unchanged: its current text is db/routines/quendrix/pool_counters_unchanged.sql
CREATE TRIGGER pool_counters_unchanged BEFORE UPDATE OF ctrl_num, check_num, wire_num ON pl_pool
    FOR EACH ROW EXECUTE FUNCTION pool_counters_unchanged();
