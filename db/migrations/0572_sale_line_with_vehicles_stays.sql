-- A sale line leaves its auction only while it holds no vehicle, as an auction is deleted only
-- while it holds none: the auctions editor counts first, and the database holds the rule for a
-- vehicle placed meanwhile or a statement sent without the window. The vehicles would otherwise
-- stay in the auction on a line it no longer lists, out of sight of every sale-line window.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_auction_sale_line_delete_check: its current text is db/routines/quendrix/pl_auction_sale_line_delete_check.sql
CREATE TRIGGER pl_auction_sale_line_delete_check BEFORE DELETE ON pl_auction_sale_line
    FOR EACH ROW EXECUTE FUNCTION pl_auction_sale_line_delete_check();
