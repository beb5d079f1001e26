-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.usp_pl_sale_network_car(auctionid bigint, salelineid bigint, inventoryid bigint, buyerid bigint, bidpaid numeric)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    me integer := session_pool_id();
    auction pl_auction;
    car pl_inventory;
    pos integer;
BEGIN
    IF bidpaid IS NULL OR bidpaid < 0 OR bidpaid <> round(bidpaid, 2) OR bidpaid > 9999999999.99 THEN
        RAISE EXCEPTION 'The buyer paid amount must be 0 or more, in cents.' USING ERRCODE = 'check_violation';
    END IF;
    SELECT a.* INTO auction FROM pl_auction a WHERE a.id = auctionid AND a.pool_id = me;
    IF NOT FOUND OR upper(nvl(auction.type, ''::varchar)) <> 'NETWORK SALE' THEN
        RAISE EXCEPTION 'Auction % is not a network sale of this pool.', auctionid USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF auction.date_vendors_billed IS NOT NULL THEN
        RAISE EXCEPTION 'Auction "%" is billed to the vendors already.', auction.code;
    END IF;
    PERFORM 1 FROM pl_auction_sale_line asl WHERE asl.auction_id = auctionid AND asl.sale_line_id = salelineid FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Sale line % is not a sale line of auction "%".', salelineid, auction.code;
    END IF;
    SELECT i.* INTO car FROM pl_inventory i WHERE i.id = inventoryid AND i.pool_id = me FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Vehicle % is not a vehicle of this pool.', inventoryid USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF car.sale_date IS NOT NULL OR EXISTS (SELECT 1 FROM pl_auction_inventory ai WHERE ai.inventory_id = inventoryid AND nvl(ai.is_sold, 0) = 1) THEN
        RAISE EXCEPTION 'Stock # % is sold already.', car.ctrl_num;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pl_location l WHERE l.id = car.location_id AND l.pool_id = me AND nvl(l.network_pool, 0) <> 0) THEN
        RAISE EXCEPTION 'Stock # % is not on a network yard.', car.ctrl_num;
    END IF;
    -- An auction for one yard, or for the pool's other (non-network) yards, does not sell a
    -- vehicle that stands elsewhere; the network yards' vehicles go through the auctions for all
    -- yards, for the network yards or for their own yard.
    IF nvl(auction.location_id, 0) NOT IN (0, -22, car.location_id) THEN
        RAISE EXCEPTION 'Auction "%" does not sell the vehicles of the yard of Stock # %.', auction.code, car.ctrl_num;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM vw_pl_buyer_orgbox o JOIN pl_pool p ON p.id = me AND o.domain_id = p.buyer_domain_id
                   WHERE o.id = buyerid AND o.company_type_id = 2) THEN
        RAISE EXCEPTION 'Buyer % is not a network buyer of this pool.', buyerid USING ERRCODE = 'insufficient_privilege';
    END IF;
    -- Into the sale line at its end unless the auction holds the vehicle already.
    IF NOT EXISTS (SELECT 1 FROM pl_auction_inventory ai WHERE ai.auction_id = auctionid AND ai.inventory_id = inventoryid) THEN
        SELECT coalesce(max(ai.seq_order), 0) + 1 INTO pos FROM pl_auction_inventory ai
        WHERE ai.auction_id = auctionid AND ai.sale_line_id = salelineid AND ai.seq_order <= 999;
        IF pos > 999 THEN
            RAISE EXCEPTION 'Sale line % of auction "%" is full: it holds 999 vehicles.', salelineid, auction.code;
        END IF;
        INSERT INTO pl_auction_inventory (auction_id, inventory_id, sale_line_id, seq_order)
        VALUES (auctionid, inventoryid, salelineid, pos);
    END IF;
    UPDATE pl_inventory SET auction_id = auctionid WHERE id = inventoryid;
    -- The sale; the auction vehicle's trigger carries it onto the vehicle (date, buyer, amount).
    PERFORM pkg_pl_sale.open_pass(auctionid, inventoryid);
    UPDATE pl_auction_inventory
    SET is_sold = 1, bid_amount = bidpaid, sale_amount = bidpaid, buyer_id = buyerid, buyer_fee = 0,
        entered_date = sysdate(), entered_by = (session_identity()).user_name
    WHERE auction_id = auctionid AND inventory_id = inventoryid;
    PERFORM pkg_pl_sale.close_pass(auctionid, inventoryid);
END
$function$;
REVOKE ALL ON FUNCTION quendrix.usp_pl_sale_network_car(auctionid bigint, salelineid bigint, inventoryid bigint, buyerid bigint, bidpaid numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_sale_network_car(auctionid bigint, salelineid bigint, inventoryid bigint, buyerid bigint, bidpaid numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_sale_network_car(auctionid bigint, salelineid bigint, inventoryid bigint, buyerid bigint, bidpaid numeric) TO zelto_user;
