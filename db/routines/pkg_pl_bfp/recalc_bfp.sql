-- after: 0302_buyer_charge_recalculation
-- "Recalc.BFP Charges": the charges that are due; an estimate written earlier goes while open.
CREATE OR REPLACE FUNCTION pkg_pl_bfp.recalc_bfp(iid bigint)
 RETURNS integer
 LANGUAGE sql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT pkg_pl_sched.pl_write_car_buyer_charges(iid, false)
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bfp.recalc_bfp(iid bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bfp.recalc_bfp(iid bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_bfp.recalc_bfp(iid bigint) TO zelto_user;
