-- after: 0177_vehicle_charge_actions
-- Chooses the plan of a vehicle of the session's pool again (unless a user set it by hand) and
-- recalculates the charges the plan made; returns the number of charges written. The session's
-- own rights apply: another pool's vehicle is not found. A vehicle whose vendor is billed keeps
-- its plan and charges, and the caller is told so.
CREATE OR REPLACE FUNCTION pkg_pl_vfp.recalc_vfp(iid bigint)
 RETURNS integer
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    car pl_inventory%ROWTYPE;
BEGIN
    SELECT * INTO car FROM pl_inventory WHERE id = iid FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The vehicle is not one of this pool.' USING ERRCODE = 'no_data_found';
    END IF;
    IF car.vendor_billed_date IS NOT NULL THEN
        RAISE EXCEPTION 'The vendor of vehicle % is billed: its charges are not recalculated.', coalesce(car.ctrl_num::text, car.id::text)
            USING ERRCODE = 'check_violation';
    END IF;
    IF nvl(car.vfp_id_manually_set, 0) = 0 THEN
        UPDATE pl_inventory SET vfp_id = pl_vehicle_vfp(car.id) WHERE id = car.id;
    END IF;
    RETURN pkg_pl_sched.pl_calculate_car_vendor_fees(car.id);
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_vfp.recalc_vfp(iid bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_vfp.recalc_vfp(iid bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_vfp.recalc_vfp(iid bigint) TO zelto_user;
