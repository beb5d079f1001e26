-- after: 0043_car_editor
-- The pool's vehicles as a report's dialog chose them (the choices as pl_report_sales reads them).
CREATE OR REPLACE FUNCTION quendrix.pl_report_vehicles(pool integer, predicate text, items text, parties text, vendor_type integer, yard bigint)
 RETURNS SETOF vw_pl_report_vehicle
 LANGUAGE sql
 STABLE
AS $function$
    SELECT V.*
    FROM quendrix.vw_pl_report_vehicle V
    WHERE V.pool_id = pool
      AND (predicate IS NULL OR V.filing_id IN (SELECT quendrix.pl_report_offices(predicate)))
      AND (items IS NULL OR V.not_vehicle = ANY (cast(pg_catalog.string_to_array(nullif(items, ''), ',') AS integer[])))
      AND (parties IS NULL OR V.third_party = ANY (cast(pg_catalog.string_to_array(nullif(parties, ''), ',') AS integer[])))
      AND (vendor_type IS NULL OR vendor_type = 0 OR V.company_type_id = vendor_type)
      AND quendrix.pl_report_yard_match(yard, V.location_id, V.network_pool)
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_report_vehicles(pool integer, predicate text, items text, parties text, vendor_type integer, yard bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_report_vehicles(pool integer, predicate text, items text, parties text, vendor_type integer, yard bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_report_vehicles(pool integer, predicate text, items text, parties text, vendor_type integer, yard bigint) TO zelto_user;
