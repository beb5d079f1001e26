-- Performance charges: when a sale line of an auction closes, each of its vehicles is charged
-- the "Close Sale Line" charges of its vendor fee plan, each scaled by the sale line's
-- coefficient for its parent charge (docs/fee-rules.md, "Performance charges").
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_sale_line_outcome: its current text is db/routines/quendrix/pl_sale_line_outcome.sql
-- Routine quendrix.pl_performance_charges: its current text is db/routines/quendrix/pl_performance_charges.sql
-- Routine quendrix.pl_auction_sale_line_closed: its current text is db/routines/quendrix/pl_auction_sale_line_closed.sql

CREATE TRIGGER pl_auction_sale_line_closed
    AFTER UPDATE OF closed_date ON pl_auction_sale_line
    FOR EACH ROW WHEN (OLD.closed_date IS NULL AND NEW.closed_date IS NOT NULL)
    EXECUTE FUNCTION pl_auction_sale_line_closed();
