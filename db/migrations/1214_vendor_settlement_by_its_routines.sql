-- A vehicle's settlement with its vendor (its vendor-paid date, the payment run that paid it, the
-- mark of a vehicle billed by hand) was granted to the sessions' own UPDATE with no guard: a
-- clerk could mark an open vehicle paid to its vendor, or put it into a run, and the next run
-- left it out. They now change only through the vendor receipts, the runs and their undo, which
-- run with their owner's rights; a new vehicle starts without them (1210).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_inventory_paid_state: its current text is db/routines/quendrix/pl_inventory_paid_state.sql
DROP TRIGGER pl_inventory_paid_state ON pl_inventory;
CREATE TRIGGER pl_inventory_paid_state
    BEFORE INSERT OR UPDATE OF receipt_id, paid_date, fp_company_id, fp_amount, vendor_paid_date, adv_vendor_payment_id, manually_billed
    ON pl_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_inventory_paid_state();
