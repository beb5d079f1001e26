-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.pl_auction_buyers_keep_buyers()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP = 'UPDATE' AND nvl(OLD.online_bidder, 0) > 0 AND nvl(NEW.online_bidder, 0) <= 0
       AND (NEW.checkin_date IS NULL OR NEW.checkin_date IS NOT DISTINCT FROM OLD.checkin_date) THEN
        RAISE EXCEPTION 'An internet bidder stops bidding online only by signing in at the desk'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF (TG_OP = 'DELETE' OR NEW.auction_id IS DISTINCT FROM OLD.auction_id OR NEW.buyer_id IS DISTINCT FROM OLD.buyer_id)
       AND (nvl(OLD.online_bidder, 0) > 0
            OR EXISTS (SELECT 1 FROM pl_auction_inventory AI
                       WHERE AI.auction_id = OLD.auction_id
                         AND ((AI.buyer_id = OLD.buyer_id AND (nvl(AI.is_sold, 0) > 0 OR AI.willcall = 'Yes'))
                              OR (AI.biduserid = OLD.buyer_id AND nvl(AI.bidcurbid, 0) > 0)))) THEN
        RAISE EXCEPTION 'A buyer who bought, has a will-call or bids online stays on the Auction List'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_auction_buyers_keep_buyers() FROM PUBLIC;
