-- The follow-up desks of conditional sales (will call, IF) read every auction vehicle with its
-- result, its seller office and representative and its buyer; the call editor also reads the
-- fees and the auction's code. Columns are added after the ones the lists already read.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.vw_pl_auction_inventory: its current text is db/routines/quendrix/vw_pl_auction_inventory.sql
-- View quendrix.vw_pl_auction_buyers: its current text is db/routines/quendrix/vw_pl_auction_buyers.sql
