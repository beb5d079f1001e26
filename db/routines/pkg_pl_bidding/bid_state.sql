-- after: 0068_live_bidding
CREATE OR REPLACE FUNCTION pkg_pl_bidding.bid_state(iauction bigint, iinventory bigint)
 RETURNS jsonb
 LANGUAGE plpgsql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
BEGIN
    RETURN (
        SELECT jsonb_build_object('inventory_id', ai.inventory_id,
                                  'amt', trunc(coalesce(ai.bidcurbid, 0))::bigint,
                                  'bidderid', ai.biduserid,
                                  'bid1', trunc(nb.bid1)::bigint, 'bid2', trunc(nb.bid2)::bigint,
                                  'bid3', trunc(nb.bid3)::bigint)
        FROM pl_auction_inventory ai
        JOIN pl_auction a ON a.id = ai.auction_id
        CROSS JOIN LATERAL pkg_pl_bidding.next_bids(a.pool_id, ai.bidcurbid, ai.bidinc) nb
        WHERE ai.auction_id = iauction AND ai.inventory_id = iinventory);
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.bid_state(iauction bigint, iinventory bigint) FROM PUBLIC;
