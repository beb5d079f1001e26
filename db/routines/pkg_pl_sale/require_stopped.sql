-- after: 0230_one_sale_per_vehicle
-- A console's settlement needs the vehicle on the block of the sale line, its bidding stopped
-- (gone, or sold while the clerk settles it) by this very session's lease.
CREATE OR REPLACE FUNCTION pkg_pl_sale.require_stopped(line pl_auction_sale_line, iinventory bigint)
 RETURNS void
 LANGUAGE plpgsql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF NOT coalesce(pkg_pl_bidding.holds_lease(line), false) THEN
        RAISE EXCEPTION 'Another console runs virtual bidding on this sale line: this one cannot settle its vehicle.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF line.virbid_inventory_id IS DISTINCT FROM iinventory THEN
        RAISE EXCEPTION 'The vehicle is not on the block of this sale line.';
    END IF;
    IF line.virbid_status NOT IN (3, 8) THEN
        RAISE EXCEPTION 'Bidding on the vehicle is not stopped: it is settled after Gone.';
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_sale.require_stopped(line pl_auction_sale_line, iinventory bigint) FROM PUBLIC;
