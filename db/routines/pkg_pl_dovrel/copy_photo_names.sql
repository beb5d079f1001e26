-- after: 0170_network_tab
-- Copies the twelve photo names of one record to the other, empty ones included: itolocal 1
-- from the network vehicle to its local copy, 0 back.
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.copy_photo_names(icarid bigint, itolocal integer)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    car pl_inventory := pkg_pl_dovrel.received_car(icarid);
    source_id bigint;
    target_id bigint;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pl_inventory c WHERE c.id = car.dovrel_inventory_id AND c.pool_id = car.dovrel_pool_id) THEN
        RAISE EXCEPTION 'The network vehicle has no local copy.' USING ERRCODE = 'no_data_found';
    END IF;
    source_id := CASE WHEN itolocal = 1 THEN car.id ELSE car.dovrel_inventory_id END;
    target_id := CASE WHEN itolocal = 1 THEN car.dovrel_inventory_id ELSE car.id END;
    UPDATE pl_inventory d
    SET picture1 = s.picture1, picture2 = s.picture2, picture3 = s.picture3, picture4 = s.picture4,
        picture5 = s.picture5, picture6 = s.picture6, picture7 = s.picture7, picture8 = s.picture8,
        picture9 = s.picture9, picture10 = s.picture10, picture11 = s.picture11, picture12 = s.picture12
    FROM pl_inventory s
    WHERE s.id = source_id AND d.id = target_id;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.copy_photo_names(icarid bigint, itolocal integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.copy_photo_names(icarid bigint, itolocal integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.copy_photo_names(icarid bigint, itolocal integer) TO zelto_user;
