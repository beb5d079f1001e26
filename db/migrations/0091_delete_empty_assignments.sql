-- Deleting a dealer's empty assignments. Only rows of the given pool (the session's own when a
-- session is registered) that are still empty go: pending, with none of the loss, call,
-- release, dispatch and pickup dates. A row that was filled in since it was listed stays, and
-- its stock number is answered so the clerk is told instead of losing a real assignment.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE FUNCTION pl_delete_empty_assignments(ipoolid integer, iids integer[]) RETURNS SETOF bigint
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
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
$$;
REVOKE ALL ON FUNCTION pl_delete_empty_assignments(integer, integer[]) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_delete_empty_assignments(integer, integer[]) TO zelto_user, zelto_admin;
