-- Two more guards that judged only the change of a row now judge the row a session inserts: a
-- vehicle a clerk inserts closed with a sale price is a closed, unbalanced vehicle, which only an
-- administrator may close; a sale line inserted declined names who declined and when, as a
-- decline written later does, not what the statement claims. The guards that still judge only
-- UPDATE are reviewed in tests/db/moneywrites.cases ("update-only").
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_inventory_close_balanced: its current text is db/routines/quendrix/pl_inventory_close_balanced.sql
CREATE TRIGGER pl_inventory_insert_balanced BEFORE INSERT ON pl_inventory
    FOR EACH ROW WHEN (coalesce(NEW.action_pending, 0) = 0)
    EXECUTE FUNCTION pl_inventory_close_balanced();
DROP TRIGGER pl_auction_inventory_declined ON pl_auction_inventory;
CREATE TRIGGER pl_auction_inventory_declined BEFORE INSERT OR UPDATE OF willcall_choice ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_declined();
