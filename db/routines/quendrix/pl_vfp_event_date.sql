-- after: 0005_companies_and_vehicles
CREATE OR REPLACE FUNCTION quendrix.pl_vfp_event_date(i pl_inventory, ievent text)
 RETURNS timestamp without time zone
 LANGUAGE sql
 STABLE
AS $function$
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
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_vfp_event_date(i pl_inventory, ievent text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_vfp_event_date(i pl_inventory, ievent text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_vfp_event_date(i pl_inventory, ievent text) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_vfp_event_date(i pl_inventory, ievent text) TO zelto_user;
