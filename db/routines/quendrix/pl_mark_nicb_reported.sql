-- after: 0002_users_and_roles
-- Marks the vehicles of a NICB file reported, all or none: every id must be a vehicle of the
-- session's pool (else nothing is marked and the call fails), and the marking passes the guard
-- on closed vehicles (a sold vehicle is often closed) for this one column only. The count marked.
CREATE OR REPLACE FUNCTION quendrix.pl_mark_nicb_reported(ids bigint[])
 RETURNS integer
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    wanted integer := (SELECT count(DISTINCT x) FROM unnest(ids) AS x);
    marked integer;
BEGIN
    IF ids IS NULL OR EXISTS (SELECT 1 FROM unnest(ids) AS x WHERE x IS NULL) THEN
        RAISE EXCEPTION 'No vehicles to mark.' USING ERRCODE = 'P0001';
    END IF;
    IF (SELECT count(*) FROM pl_inventory i WHERE i.id = ANY (ids) AND i.pool_id = session_pool_id()) <> wanted THEN
        RAISE EXCEPTION 'Some of these vehicles are not vehicles of this pool: none was marked.' USING ERRCODE = 'P0002';
    END IF;
    PERFORM owner_step_begin('report to nicb');
    UPDATE pl_inventory SET nicb_reported_date = sysdate() WHERE id = ANY (ids) AND pool_id = session_pool_id();
    GET DIAGNOSTICS marked = ROW_COUNT;
    PERFORM owner_step_end();
    RETURN marked;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_mark_nicb_reported(ids bigint[]) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_mark_nicb_reported(ids bigint[]) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_mark_nicb_reported(ids bigint[]) TO zelto_user;
