-- after: 0001_base
-- Who owns each table's rows, declared in the table's comment as "owner: <kind>" (more text may
-- follow on later lines):
--   pool    rows of one pool; row-level security with a policy for both session roles
--   domain  rows that the pools of one domain share; the same
--   server  the server's own; the session roles hold no right on it
--   none    shared by every pool (lookups, settings of the whole system)
-- The pool-security test fails for a table without a declaration, and for a pool or domain
-- table without its policies. A later migration declares each table it creates.
-- (COMMENT ON TABLE x IS 'owner: pool', or SELECT public.declare_owner('x', 'pool')).
CREATE OR REPLACE FUNCTION public.declare_owner(tbl regclass, kind text)
 RETURNS void
 LANGUAGE plpgsql
AS $function$
BEGIN
    IF kind IS NULL OR kind NOT IN ('pool', 'domain', 'server', 'none') THEN
        RAISE EXCEPTION 'no owner kind: %', kind;
    END IF;
    EXECUTE format('COMMENT ON TABLE %s IS %L', tbl, 'owner: ' || kind);
END
$function$;
REVOKE ALL ON FUNCTION public.declare_owner(tbl regclass, kind text) FROM PUBLIC;
