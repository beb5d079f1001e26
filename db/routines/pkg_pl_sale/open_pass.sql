-- after: 0230_one_sale_per_vehicle
CREATE OR REPLACE FUNCTION pkg_pl_sale.open_pass(iauction bigint, iinventory bigint)
 RETURNS void
 LANGUAGE sql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    INSERT INTO pl_sale_pass (pid, xact, auction_id, inventory_id)
    VALUES (pg_backend_pid(), pg_current_xact_id(), iauction, iinventory)
    ON CONFLICT DO NOTHING
$function$;
REVOKE ALL ON FUNCTION pkg_pl_sale.open_pass(iauction bigint, iinventory bigint) FROM PUBLIC;
