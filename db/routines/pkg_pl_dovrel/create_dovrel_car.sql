-- after: 0170_network_tab
-- Creates the local copy of a locked network vehicle that has none yet, with the pool's next
-- stock number, and links both ways. ocarid is the copy's id, 0 when none was made.
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.create_dovrel_car(icarid bigint, OUT ocarid bigint)
 RETURNS bigint
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    car pl_inventory := pkg_pl_dovrel.received_car(icarid);
    me integer := session_pool_id();
BEGIN
    ocarid := 0;
    IF nvl(car.dovrel_locked, 0) <= 0 OR nvl(car.dovrel_inventory_id, 0) > 0 THEN
        RETURN;
    END IF;
    INSERT INTO pl_inventory (pool_id, ctrl_num, created_date, call_date, dovrel_inventory_id, action_pending, readyforsale,
                              accepted_date, release_date, dispatch_date, pickup_date,
                              picture1, picture2, picture3, picture4, picture5, picture6,
                              picture7, picture8, picture9, picture10, picture11, picture12)
    VALUES (me, ufn_pl_get_next_ctrl_num(me), sysdate(), sysdate(), car.id, 1, 0,
            car.accepted_date, car.release_date, car.dispatch_date, car.pickup_date,
            car.picture1, car.picture2, car.picture3, car.picture4, car.picture5, car.picture6,
            car.picture7, car.picture8, car.picture9, car.picture10, car.picture11, car.picture12)
    RETURNING id INTO ocarid;
    PERFORM pkg_pl_dovrel.copy_description(car.id, ocarid);
    UPDATE pl_inventory SET dovrel_inventory_id = ocarid WHERE id = car.id;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.create_dovrel_car(icarid bigint, OUT ocarid bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.create_dovrel_car(icarid bigint, OUT ocarid bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.create_dovrel_car(icarid bigint, OUT ocarid bigint) TO zelto_user;
