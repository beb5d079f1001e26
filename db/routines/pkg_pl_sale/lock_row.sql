-- after: 0230_one_sale_per_vehicle
-- The auction row and the vehicle, locked after the sale line (the order every sale routine keeps),
-- the row as it stands now.
CREATE OR REPLACE FUNCTION pkg_pl_sale.lock_row(iauction bigint, iinventory bigint)
 RETURNS pl_auction_inventory
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    ai pl_auction_inventory;
BEGIN
    SELECT x.* INTO ai FROM pl_auction_inventory x WHERE x.auction_id = iauction AND x.inventory_id = iinventory FOR UPDATE;
    PERFORM 1 FROM pl_inventory i WHERE i.id = iinventory FOR UPDATE;
    RETURN ai;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_sale.lock_row(iauction bigint, iinventory bigint) FROM PUBLIC;
