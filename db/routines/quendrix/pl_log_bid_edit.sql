-- after: 0006_auctions
CREATE OR REPLACE FUNCTION quendrix.pl_log_bid_edit(old_row pl_auction_inventory, new_row pl_auction_inventory)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    changes text[] := ARRAY[]::text[];
BEGIN
    IF pg_trigger_depth() = 0 THEN
        RAISE EXCEPTION 'The bid history is written by the auction vehicle''s trigger only'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF new_row.bid_amount IS DISTINCT FROM old_row.bid_amount THEN
        changes := changes || format('Bid Amt: %s -> %s', coalesce(old_row.bid_amount::text, 'none'),
                                     coalesce(new_row.bid_amount::text, 'none'));
    END IF;
    IF new_row.bidcurbid IS DISTINCT FROM old_row.bidcurbid THEN
        changes := changes || format('High Bid: %s -> %s', coalesce(old_row.bidcurbid::text, 'none'),
                                     coalesce(new_row.bidcurbid::text, 'none'));
    END IF;
    IF cardinality(changes) > 0 THEN
        PERFORM pl_log_auction_inventory(new_row, 'UPD',
                                         format('Auction %s: %s', new_row.auction_id, array_to_string(changes, ', ')));
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_log_bid_edit(old_row pl_auction_inventory, new_row pl_auction_inventory) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_log_bid_edit(old_row pl_auction_inventory, new_row pl_auction_inventory) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_log_bid_edit(old_row pl_auction_inventory, new_row pl_auction_inventory) TO zelto_user;
