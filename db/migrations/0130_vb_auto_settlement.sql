-- The auto-auctioneer's settlement of one vehicle at the end of its countdown, as one call: the
-- internet high bidder becomes an on-line bidder of the auction and buys the vehicle at the
-- current bid (sold when the bid reaches the minimum bid, else a will call). The function runs
-- with the caller's rights, so the row policies decide which vehicle it can reach.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_vb_auto_settle: its current text is db/routines/quendrix/pl_vb_auto_settle.sql
