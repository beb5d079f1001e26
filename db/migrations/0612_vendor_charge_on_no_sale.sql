-- A vendor plan charge triggered by "Auction No Sale" was never due: no vehicle date recorded the
-- event, so a plan's no-sale fee was silently never charged. The event is the vehicle's latest
-- no-sale in an auction (the no-sale date of its auction entries, or the date a no-sale was
-- entered for it).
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
        WHEN 'AUCTION ENTERED' THEN I.auction_date
        WHEN 'AUCTION NO SALE' THEN (SELECT max(coalesce(E.no_sale_date, E.entered_nosale_date))
                                     FROM quendrix.pl_auction_inventory E WHERE E.inventory_id = I.id)
        WHEN 'SOLD' THEN I.sale_date
        WHEN 'DELIVERY REQUEST' THEN I.delivery_request_date
        WHEN 'OFF LOT' THEN I.offlot_date
        END
$$;
