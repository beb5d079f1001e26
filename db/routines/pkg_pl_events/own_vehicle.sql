-- after: 0088_inventory_event_defaults
-- The vehicle, when the session may touch it; refused otherwise.
CREATE OR REPLACE FUNCTION pkg_pl_events.own_vehicle(iinventory_id bigint)
 RETURNS pl_inventory
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    car pl_inventory;
BEGIN
    SELECT * INTO car FROM pl_inventory i WHERE i.id = iinventory_id
        AND (quendrix.session_pool_id() IS NULL OR i.pool_id = quendrix.session_pool_id());
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Vehicle % is not a vehicle of this pool', iinventory_id USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN car;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_events.own_vehicle(iinventory_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_events.own_vehicle(iinventory_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_events.own_vehicle(iinventory_id bigint) TO zelto_user;
