-- Vendor plan charges triggered by "Auction No Sale" or "Auction Entered" were never due: no
-- vehicle date recorded the first, and the vehicle's auction date the second read is not kept by
-- the auctions, so such fees were silently never charged. "Auction No Sale" is the vehicle's
-- latest no-sale in an auction (the no-sale date of its auction entries, or the date a no-sale
-- was entered for it); "Auction Entered" the day of the first auction the vehicle was entered in.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE FUNCTION pl_vfp_event_date(I pl_inventory, ievent text) RETURNS timestamp
LANGUAGE sql STABLE AS $$
    SELECT CASE upper(btrim(ievent))
        WHEN 'CALLED IN' THEN I.call_date
        WHEN 'PICKED UP' THEN I.pickup_date
        WHEN 'ORIGINAL TITLE IN' THEN I.title_vendor_received_date
        WHEN 'ORIGINAL TITLE OUT' THEN I.title_state_sent_date
        WHEN 'FINAL TITLE IN' THEN I.title_state_received_date
        WHEN 'FINAL TITLE APPROVED' THEN I.final_title_approved_date
        WHEN 'READY FOR SALE' THEN I.date_marked_readyforsale
        -- the vehicle's own auction date where one is kept, else the day of the first auction
        -- it was entered in
        WHEN 'AUCTION ENTERED' THEN coalesce(I.auction_date, (SELECT min(A.the_date) FROM quendrix.pl_auction_inventory E
                                                               JOIN quendrix.pl_auction A ON A.id = E.auction_id
                                                               WHERE E.inventory_id = I.id))
        WHEN 'AUCTION NO SALE' THEN (SELECT max(coalesce(E.no_sale_date, E.entered_nosale_date))
                                     FROM quendrix.pl_auction_inventory E WHERE E.inventory_id = I.id)
        WHEN 'SOLD' THEN I.sale_date
        WHEN 'DELIVERY REQUEST' THEN I.delivery_request_date
        WHEN 'OFF LOT' THEN I.offlot_date
        END
$$;
