-- A registration the sale holds (the bidder bought, holds a will-call or bids online in the
-- auction) could still be lost: a session moved the row to another bidder or auction, or cleared
-- its online mark, and then deleted it. Such a row now stays where it is, and a bidder who holds
-- a standing online bid on a vehicle of the auction keeps the registration whatever the mark says
-- (the mark is the desk's, the bid is the sale's). The mark itself is cleared only as the sign-in
-- desk clears it: the internet bidder comes to the floor and is checked in by the same statement.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_auction_buyers_keep_buyers: its current text is db/routines/quendrix/pl_auction_buyers_keep_buyers.sql
CREATE TRIGGER pl_auction_buyers_keep_buyers_moved BEFORE UPDATE OF auction_id, buyer_id, online_bidder ON pl_auction_buyers
    FOR EACH ROW EXECUTE FUNCTION pl_auction_buyers_keep_buyers();
