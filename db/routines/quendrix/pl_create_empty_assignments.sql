-- after: 0002_users_and_roles
-- A block of placeholder vehicles for a vendor company, to be filled in when the vehicles
-- arrive: pending, created now, with the company's first office and stock numbers of the pool.
-- The session's own rights apply: another pool's number counter or a company the session does
-- not see end the call.
CREATE OR REPLACE FUNCTION quendrix.pl_create_empty_assignments(ipoolid integer, ivendorid bigint, icount integer)
 RETURNS void
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
DECLARE
    office bigint;
BEGIN
    IF nvl(icount, 0) <= 0 THEN
        RETURN;
    END IF;
    SELECT min(o.id) INTO office FROM pl_orgbox o WHERE o.company_id = ivendorid AND o.type = 1;
    IF office IS NULL THEN
        RAISE EXCEPTION 'The vendor has no office for its assignments';
    END IF;
    FOR i IN 1 .. icount LOOP
        INSERT INTO pl_inventory (pool_id, ctrl_num, filing_id, action_pending, created_date)
        VALUES (ipoolid, (SELECT n.result FROM pl_get_next_ctrl_num(ipoolid) n), office, 1, sysdate());
    END LOOP;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_create_empty_assignments(ipoolid integer, ivendorid bigint, icount integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_create_empty_assignments(ipoolid integer, ivendorid bigint, icount integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_create_empty_assignments(ipoolid integer, ivendorid bigint, icount integer) TO zelto_user;
