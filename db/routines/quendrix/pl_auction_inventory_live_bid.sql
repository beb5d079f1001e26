-- after: 0001_base
-- The high bid of the vehicle on the block of a line in live bidding is the bids' alone: a
-- session's own edit (the vehicle's auctions window) waits until the vehicle has left the block.
-- The bidding routines, which write it under the line's lock, run with the owner's rights.
CREATE OR REPLACE FUNCTION quendrix.pl_auction_inventory_live_bid()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') THEN
        RETURN NEW;
    END IF;
    IF (NEW.biduserid IS DISTINCT FROM OLD.biduserid OR NEW.bidaliasid IS DISTINCT FROM OLD.bidaliasid
        OR NEW.bidcurbid IS DISTINCT FROM OLD.bidcurbid OR NEW.bidmaxbid IS DISTINCT FROM OLD.bidmaxbid)
       AND EXISTS (SELECT 1 FROM pl_auction_sale_line asl
                   WHERE asl.auction_id = OLD.auction_id AND asl.virbid_inventory_id = OLD.inventory_id
                     AND asl.virbid_status IN (1, 2, 3, 8)) THEN
        RAISE EXCEPTION 'The vehicle is on the block in live bidding: its high bid changes only through bids.'
            USING ERRCODE = 'check_violation';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_auction_inventory_live_bid() FROM PUBLIC;
