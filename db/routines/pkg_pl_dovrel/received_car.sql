-- after: 0170_network_tab
-- The network vehicle iid as the session's pool may change it: handed to that pool, locked for
-- update. Anything else is refused with the reason.
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.received_car(iid bigint)
 RETURNS pl_inventory
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    car pl_inventory;
    me integer := session_pool_id();
BEGIN
    SELECT i.* INTO car FROM pl_inventory i WHERE i.id = iid FOR UPDATE;
    IF me IS NULL OR NOT FOUND OR nvl(car.dovrel_pool_id, 0) <> me THEN
        RAISE EXCEPTION 'The vehicle is not a network vehicle handed to this auction.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN car;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.received_car(iid bigint) FROM PUBLIC;
