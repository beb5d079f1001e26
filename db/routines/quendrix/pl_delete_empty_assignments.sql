-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_delete_empty_assignments(ipoolid integer, iids integer[])
 RETURNS SETOF bigint
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
BEGIN
    IF quendrix.session_pool_id() IS NOT NULL AND ipoolid IS DISTINCT FROM quendrix.session_pool_id() THEN
        RAISE EXCEPTION 'Assignments of another pool cannot be deleted';
    END IF;
    RETURN QUERY
    WITH gone AS (
        DELETE FROM pl_inventory I
        WHERE I.id = ANY (iids) AND I.pool_id = ipoolid AND nvl(I.action_pending, 0) <> 0
          AND I.loss_date IS NULL AND I.call_date IS NULL AND I.release_date IS NULL
          AND I.dispatch_date IS NULL AND I.pickup_date IS NULL
        RETURNING I.id)
    SELECT I.ctrl_num FROM pl_inventory I
    WHERE I.id = ANY (iids) AND I.pool_id = ipoolid AND I.id NOT IN (SELECT g.id FROM gone g)
    ORDER BY I.ctrl_num;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_delete_empty_assignments(ipoolid integer, iids integer[]) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_delete_empty_assignments(ipoolid integer, iids integer[]) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_delete_empty_assignments(ipoolid integer, iids integer[]) TO zelto_user;
