-- after: 0043_car_editor
CREATE OR REPLACE FUNCTION quendrix.pl_report_chosen_vehicles(pool integer, predicate text, items text, vendor_type integer, yard bigint)
 RETURNS SETOF vw_pl_report_vehicle
 LANGUAGE sql
 STABLE
AS $function$
    SELECT * FROM quendrix.pl_report_vehicles(pool, nullif(predicate, ''), nullif(items, ''), NULL, vendor_type, yard)
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_report_chosen_vehicles(pool integer, predicate text, items text, vendor_type integer, yard bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_report_chosen_vehicles(pool integer, predicate text, items text, vendor_type integer, yard bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_report_chosen_vehicles(pool integer, predicate text, items text, vendor_type integer, yard bigint) TO zelto_user;
