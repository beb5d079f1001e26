-- An auction closes as a whole (pl_auction.closed_date), which charges its vehicles the "Close
-- Auction" charges of their plans, as a sale line's closing does with "Close Sale Line" ones.
-- Each performance charge keeps the closing that wrote it (closed_id: the auction;
-- closed_sale_line_id: the sale line, empty for the auction's closing), so reopening takes back
-- what that closing wrote, except on vehicles whose vendor is billed already.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_auction ADD COLUMN IF NOT EXISTS closed_date timestamp;
ALTER TABLE pl_inventory_charges
    ADD COLUMN IF NOT EXISTS closed_id integer,
    ADD COLUMN IF NOT EXISTS closed_sale_line_id integer;
CREATE INDEX pl_inventory_charges_closed_ix ON pl_inventory_charges (closed_id, closed_sale_line_id) WHERE closed_id IS NOT NULL;
-- Routine quendrix.pl_performance_charges: its current text is db/routines/quendrix/pl_performance_charges.sql
-- Routine quendrix.pl_remove_performance_charges: its current text is db/routines/quendrix/pl_remove_performance_charges.sql
-- Routine quendrix.pl_auction_sale_line_closed: its current text is db/routines/quendrix/pl_auction_sale_line_closed.sql

DROP TRIGGER pl_auction_sale_line_closed ON pl_auction_sale_line;
CREATE TRIGGER pl_auction_sale_line_closed
    AFTER UPDATE OF closed_date ON pl_auction_sale_line
    FOR EACH ROW WHEN ((OLD.closed_date IS NULL) <> (NEW.closed_date IS NULL))
    EXECUTE FUNCTION pl_auction_sale_line_closed();
-- Routine quendrix.pl_auction_closed: its current text is db/routines/quendrix/pl_auction_closed.sql

CREATE TRIGGER pl_auction_closed
    AFTER UPDATE OF closed_date ON pl_auction
    FOR EACH ROW WHEN ((OLD.closed_date IS NULL) <> (NEW.closed_date IS NULL))
    EXECUTE FUNCTION pl_auction_closed();
