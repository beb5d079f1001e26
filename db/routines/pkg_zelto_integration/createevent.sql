-- after: 0065_assignment_intake
-- Records the event for the pool of the vehicle, which must be one the session sees; the row's
-- policy keeps it to the session's own pool.
CREATE OR REPLACE FUNCTION pkg_zelto_integration.createevent(tablename text, actionname text, iid bigint)
 RETURNS void
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
DECLARE
    pool integer;
BEGIN
    IF upper(tablename) = 'PL_INVENTORY' THEN
        SELECT i.pool_id INTO pool FROM pl_inventory i WHERE i.id = iid;
        IF pool IS NULL THEN
            RAISE EXCEPTION 'Vehicle % is not of the session''s pool', iid;
        END IF;
    ELSE
        pool := session_pool_id();
    END IF;
    INSERT INTO pl_integration_event (pool_id, table_name, action_name, object_id)
    VALUES (pool, upper(tablename), upper(actionname), iid);
END
$function$;
REVOKE ALL ON FUNCTION pkg_zelto_integration.createevent(tablename text, actionname text, iid bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_zelto_integration.createevent(tablename text, actionname text, iid bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_zelto_integration.createevent(tablename text, actionname text, iid bigint) TO zelto_user;
