-- after: 0154_vendor_fee_recalculation
-- Clears the automatic buyer fees of a sold vehicle that is not paid yet, on the vehicle row and
-- its sale record in its current auction; for privileged users.
CREATE OR REPLACE FUNCTION pkg_pl_sched.pl_clear_car_fees(iinventoryid bigint)
 RETURNS void
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    car pl_inventory%ROWTYPE;
BEGIN
    IF NOT session_is_admin() THEN
        RAISE EXCEPTION 'Only a privileged user may clear buyer fees.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    car := pkg_pl_sched.pl_sold_unpaid_car(iinventoryid, 'Vehicle is not sold. Buyer Fees cannot be cleared!',
                                           'Vehicle is moved off lot and paid by the buyer. Buyer Fees cannot be cleared!');
    PERFORM pkg_pl_sched.pl_write_car_fees(car, '{"storage_fee": null, "late_fee": null, "misc_fee": null, "gate_fee": null, "load_fee": null}');
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_sched.pl_clear_car_fees(iinventoryid bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_sched.pl_clear_car_fees(iinventoryid bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_sched.pl_clear_car_fees(iinventoryid bigint) TO zelto_user;
