-- A bidder who bought a vehicle of an auction or holds a will-call in it, and a bidder who bids
-- online, keeps the registration for that auction: the sign-in desk's Delete and its statement
-- hold to that, but a session could delete the row with any other statement and leave the sale
-- without its registered buyer. The database now refuses such a delete from a session. Routines
-- of their own rights (combining bidders) and an auction's own removal are not sessions.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE FUNCTION pl_auction_buyers_keep_buyers() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF current_user IN ('zelto_session_user', 'zelto_session_admin')
       AND (nvl(OLD.online_bidder, 0) > 0
            OR EXISTS (SELECT 1 FROM pl_auction_inventory AI
                       WHERE AI.auction_id = OLD.auction_id AND AI.buyer_id = OLD.buyer_id
                         AND (nvl(AI.is_sold, 0) > 0 OR AI.willcall = 'Yes'))) THEN
        RAISE EXCEPTION 'A buyer who bought, has a will-call or bids online stays on the Auction List'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN OLD;
END
$$;
CREATE TRIGGER pl_auction_buyers_keep_buyers BEFORE DELETE ON pl_auction_buyers
    FOR EACH ROW EXECUTE FUNCTION pl_auction_buyers_keep_buyers();
