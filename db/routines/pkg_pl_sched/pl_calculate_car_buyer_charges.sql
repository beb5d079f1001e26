-- after: 0154_vendor_fee_recalculation
-- "Recalc.BFP Estimated Charges": the charges that are due and the estimates of those that are not.
CREATE OR REPLACE FUNCTION pkg_pl_sched.pl_calculate_car_buyer_charges(iinventoryid bigint)
 RETURNS integer
 LANGUAGE sql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT pkg_pl_sched.pl_write_car_buyer_charges(iinventoryid, true)
$function$;
REVOKE ALL ON FUNCTION pkg_pl_sched.pl_calculate_car_buyer_charges(iinventoryid bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_sched.pl_calculate_car_buyer_charges(iinventoryid bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_sched.pl_calculate_car_buyer_charges(iinventoryid bigint) TO zelto_user;
