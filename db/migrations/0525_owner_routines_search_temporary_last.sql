-- Routines that run with their owner's rights look up the tables they name along their search
-- path, and PostgreSQL searches the session's temporary schema first unless the path names it: a
-- session could make a temporary table pl_auction with another pool's auction marked as its own,
-- and the bidding routines' pool check would read it. Every such routine now names the temporary
-- schema last, after the path it had.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

DO $$
DECLARE
    r record;
BEGIN
    FOR r IN
        SELECT p.oid::regprocedure AS routine, substr(c.setting, length('search_path=') + 1) AS path
        FROM pg_catalog.pg_proc p
        CROSS JOIN LATERAL unnest(p.proconfig) AS c(setting)
        WHERE p.prosecdef AND public.is_own_function(p.oid)
          AND c.setting LIKE 'search_path=%'
          AND NOT 'pg_temp' = ANY (string_to_array(replace(substr(c.setting, length('search_path=') + 1), ' ', ''), ','))
    LOOP
        EXECUTE format('ALTER ROUTINE %s SET search_path = %s, pg_temp', r.routine, r.path);
    END LOOP;
END
$$;
