-- after: 0068_live_bidding
-- What a client gets when it starts following an auction: one row per sale line in bidding.
CREATE OR REPLACE FUNCTION pkg_pl_bidding.snapshot(iauction bigint)
 RETURNS TABLE(sale_line_id bigint, params jsonb)
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
    SELECT asl.sale_line_id,
           jsonb_strip_nulls(coalesce(CASE WHEN asl.virbid_inventory_id <> 0
                                           THEN pkg_pl_bidding.bid_state(asl.auction_id, asl.virbid_inventory_id) END,
                                      '{}')
               || jsonb_build_object('MsgName', 'SNAPSHOT', 'auction_id', asl.auction_id,
                                     'sale_line_id', asl.sale_line_id, 'status', asl.virbid_status,
                                     'inventory_id', asl.virbid_inventory_id, 'Lights', asl.lights))
    FROM pl_auction_sale_line asl
    WHERE asl.auction_id = iauction AND asl.virbid_status <> 0
    ORDER BY asl.sale_line_id
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.snapshot(iauction bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.snapshot(iauction bigint) TO zelto_auth;
