-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.usp_pl_clear_bid(auctionid bigint, inventoryid bigint)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    line pl_auction_sale_line := pkg_pl_sale.lock_line(auctionid, inventoryid);
    vendor_settled boolean;
    actions text[];
BEGIN
    PERFORM pkg_pl_sale.lock_row(auctionid, inventoryid);
    SELECT i.vendor_billed_date IS NOT NULL OR i.vendor_paid_date IS NOT NULL INTO vendor_settled
    FROM pl_inventory i WHERE i.id = usp_pl_clear_bid.inventoryid;
    actions := CASE WHEN vendor_settled
                    THEN ARRAY['actClearBidRestricted', 'actUndoBuyRestricted', 'actUndoBuyAndNoSaleRestricted']
                    ELSE ARRAY['actClearBid', 'actUndoBuy', 'actUndoBuyAndNoSale'] END;
    IF NOT EXISTS (SELECT 1 FROM unnest(actions) a WHERE pl_session_action_right(a)) THEN
        RAISE EXCEPTION 'You have no right to clear the bid of this vehicle.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF pkg_pl_sale.bidding_open(line, inventoryid) THEN
        RAISE EXCEPTION 'Bidding is open on this vehicle at a console: its bid is cleared once it is settled.';
    END IF;
    PERFORM pkg_pl_sale.open_pass(auctionid, inventoryid);
    UPDATE pl_auction_inventory ai
    SET is_sold = NULL, buyer_id = NULL, buyer_auction_id = NULL, bid_amount = NULL,
        sale_amount = NULL, buyer_fee = NULL, draft_fee = NULL, misc_fee = NULL,
        delivery_fee = NULL, internet_fee = NULL, tax_fee = NULL, late_fee = NULL,
        gate_fee = NULL, load_fee = NULL, storage_fee = NULL, renege_fee = NULL, title_fee = NULL,
        willcall = 'No', willcall_choice = NULL, willcall_talked_to = NULL,
        counter_offer_amount = NULL, online_sale = NULL, quendrix_sale_event = NULL,
        entered_date = NULL, entered_by = NULL, no_sale_date = NULL, entered_nosale_date = NULL
    WHERE ai.auction_id = usp_pl_clear_bid.auctionid
      AND ai.inventory_id = usp_pl_clear_bid.inventoryid;
    PERFORM pkg_pl_sale.close_pass(auctionid, inventoryid);

    -- The vehicle carries the sale of its current auction (or of this one when it has none), as
    -- the sale trigger wrote it.
    UPDATE pl_inventory i
    SET sale_date = NULL, buyer_id = NULL, bid_amt = NULL, bid_paid = NULL, buyer_fee = NULL
    WHERE i.id = usp_pl_clear_bid.inventoryid
      AND nvl(i.auction_id, usp_pl_clear_bid.auctionid) = usp_pl_clear_bid.auctionid
      AND i.pool_id = session_pool_id();
END
$function$;
REVOKE ALL ON FUNCTION quendrix.usp_pl_clear_bid(auctionid bigint, inventoryid bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_clear_bid(auctionid bigint, inventoryid bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_clear_bid(auctionid bigint, inventoryid bigint) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_clear_bid(auctionid bigint, inventoryid bigint) TO zelto_user;
