-- Bid entry: the sale a clerk enters on an auction vehicle is mirrored on the vehicle, and a
-- paid sale stays as it was paid (so usp_pl_clear_bid, too, leaves a paid vehicle alone).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.usp_pl_clear_bid: its current text is db/routines/quendrix/usp_pl_clear_bid.sql
-- Routine quendrix.pl_auction_inventory_sale: its current text is db/routines/quendrix/pl_auction_inventory_sale.sql

CREATE TRIGGER pl_auction_inventory_sale
    BEFORE UPDATE ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_sale();
-- Routine quendrix.pl_add_auction_online_buyers: its current text is db/routines/quendrix/pl_add_auction_online_buyers.sql
