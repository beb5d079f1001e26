-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_delete_empty_assignments(ipoolid integer, iids bigint[])
 RETURNS SETOF bigint
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
DECLARE
    candidate bigint;
BEGIN
    IF quendrix.session_pool_id() IS NOT NULL AND ipoolid IS DISTINCT FROM quendrix.session_pool_id() THEN
        RAISE EXCEPTION 'Assignments of another pool cannot be deleted';
    END IF;
    -- One at a time: an assignment that something settled already names (a charge, a sale line)
    -- is refused by the vehicle's own guard and stays, reported with the others that stay.
    FOR candidate IN
        SELECT I.id FROM pl_inventory I
        WHERE I.id = ANY (iids) AND I.pool_id = ipoolid AND nvl(I.action_pending, 0) <> 0
          AND I.loss_date IS NULL AND I.call_date IS NULL AND I.release_date IS NULL
          AND I.dispatch_date IS NULL AND I.pickup_date IS NULL
        ORDER BY I.id
    LOOP
        BEGIN
            DELETE FROM pl_inventory I WHERE I.id = candidate;
        EXCEPTION WHEN insufficient_privilege OR foreign_key_violation THEN
            NULL;
        END;
    END LOOP;
    RETURN QUERY
    SELECT I.ctrl_num FROM pl_inventory I
    WHERE I.id = ANY (iids) AND I.pool_id = ipoolid
    ORDER BY I.ctrl_num;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_delete_empty_assignments(ipoolid integer, iids bigint[]) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_delete_empty_assignments(ipoolid integer, iids bigint[]) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_delete_empty_assignments(ipoolid integer, iids bigint[]) TO zelto_user;
