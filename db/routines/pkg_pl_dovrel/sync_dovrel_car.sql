-- after: 0170_network_tab
-- Brings the local copy in line with the network vehicle and marks both ready for sale.
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.sync_dovrel_car(icarid bigint)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    car pl_inventory := pkg_pl_dovrel.received_car(icarid);
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pl_inventory c WHERE c.id = car.dovrel_inventory_id AND c.pool_id = car.dovrel_pool_id) THEN
        RAISE EXCEPTION 'The network vehicle has no local copy.' USING ERRCODE = 'no_data_found';
    END IF;
    PERFORM pkg_pl_dovrel.copy_description(car.id, car.dovrel_inventory_id);
    UPDATE pl_inventory
    SET readyforsale = 1, date_marked_readyforsale = coalesce(date_marked_readyforsale, sysdate()::timestamp)
    WHERE id IN (car.id, car.dovrel_inventory_id);
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.sync_dovrel_car(icarid bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.sync_dovrel_car(icarid bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.sync_dovrel_car(icarid bigint) TO zelto_user;
