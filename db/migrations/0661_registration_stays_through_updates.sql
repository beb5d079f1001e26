-- A registration the sale holds (the bidder bought, holds a will-call or bids online in the
-- auction) could still be lost: a session moved the row to another bidder or auction, or cleared
-- its online mark, and then deleted it. Such a row now stays where it is, and a bidder who holds
-- a standing online bid on a vehicle of the auction keeps the registration whatever the mark says
-- (the mark is the desk's, the bid is the sale's). The mark itself is cleared only as the sign-in
-- desk clears it: the internet bidder comes to the floor and is checked in by the same statement.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE FUNCTION pl_auction_buyers_keep_buyers() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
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
$$;
CREATE TRIGGER pl_auction_buyers_keep_buyers_moved BEFORE UPDATE OF auction_id, buyer_id, online_bidder ON pl_auction_buyers
    FOR EACH ROW EXECUTE FUNCTION pl_auction_buyers_keep_buyers();
