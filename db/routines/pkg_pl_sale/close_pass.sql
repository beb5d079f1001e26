-- after: 0230_one_sale_per_vehicle
CREATE OR REPLACE FUNCTION pkg_pl_sale.close_pass(iauction bigint, iinventory bigint)
 RETURNS void
 LANGUAGE sql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    DELETE FROM pl_sale_pass
    WHERE pid = pg_backend_pid() AND xact = pg_current_xact_id() AND auction_id = iauction AND inventory_id = iinventory
$function$;
REVOKE ALL ON FUNCTION pkg_pl_sale.close_pass(iauction bigint, iinventory bigint) FROM PUBLIC;
