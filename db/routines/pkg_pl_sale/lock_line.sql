-- after: 0230_one_sale_per_vehicle
-- The sale line of a vehicle of an auction of the session's pool, locked: every bid takes the
-- same lock, so whatever a sale routine decides under it no bid can change meanwhile. Raises for
-- a vehicle or an auction that is not the pool's.
CREATE OR REPLACE FUNCTION pkg_pl_sale.lock_line(iauction bigint, iinventory bigint)
 RETURNS pl_auction_sale_line
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    me integer := session_pool_id();
    lane integer;
    line pl_auction_sale_line;
BEGIN
    SELECT x.sale_line_id INTO lane
    FROM pl_auction_inventory x
    JOIN pl_auction a ON a.id = x.auction_id AND a.pool_id = me
    JOIN pl_inventory i ON i.id = x.inventory_id AND i.pool_id = me
    WHERE x.auction_id = iauction AND x.inventory_id = iinventory;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The vehicle is not in one of your pool''s auctions' USING ERRCODE = 'insufficient_privilege';
    END IF;
    SELECT asl.* INTO line FROM pl_auction_sale_line asl
    WHERE asl.auction_id = iauction AND asl.sale_line_id = lane
    FOR UPDATE;
    RETURN line;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_sale.lock_line(iauction bigint, iinventory bigint) FROM PUBLIC;
