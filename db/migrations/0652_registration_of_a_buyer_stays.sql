-- A bidder who bought a vehicle of an auction or holds a will-call in it, and a bidder who bids
-- online, keeps the registration for that auction: the sign-in desk's Delete and its statement
-- hold to that, but a session could delete the row with any other statement and leave the sale
-- without its registered buyer. The database now refuses such a delete from a session. Routines
-- of their own rights (combining bidders) and an auction's own removal are not sessions.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_auction_buyers_keep_buyers: its current text is db/routines/quendrix/pl_auction_buyers_keep_buyers.sql
CREATE TRIGGER pl_auction_buyers_keep_buyers BEFORE DELETE ON pl_auction_buyers
    FOR EACH ROW EXECUTE FUNCTION pl_auction_buyers_keep_buyers();
