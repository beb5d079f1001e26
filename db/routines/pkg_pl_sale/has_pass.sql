-- after: 0230_one_sale_per_vehicle
CREATE OR REPLACE FUNCTION pkg_pl_sale.has_pass(iauction bigint, iinventory bigint)
 RETURNS boolean
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT EXISTS (SELECT 1 FROM pl_sale_pass p
                   WHERE p.pid = pg_backend_pid() AND p.xact = pg_current_xact_id()
                     AND p.auction_id = iauction AND p.inventory_id = iinventory)
$function$;
REVOKE ALL ON FUNCTION pkg_pl_sale.has_pass(iauction bigint, iinventory bigint) FROM PUBLIC;
