-- The guards that judge an UPDATE of a money state against the row before it judge the INSERT
-- too, or a session writes the state into a new row instead: a company or bidder inserted with
-- an on-account balance and a credit limit pays vehicles On Account from nothing; a vehicle
-- inserted billed, vendor-paid or with a payment run's id is left out of the runs as settled; a
-- tow inserted with a run's payment mark passes as paid. New rows start with these empty (or
-- 0); the routines that settle, run with their owner's rights, still write them.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_guard_account_columns: its current text is db/routines/quendrix/pl_guard_account_columns.sql
DROP TRIGGER pl_orgbox_guard_account ON pl_orgbox;
CREATE TRIGGER pl_orgbox_guard_account BEFORE INSERT OR UPDATE OF on_account, credit_limit ON pl_orgbox
    FOR EACH ROW EXECUTE FUNCTION pl_guard_account_columns();
DROP TRIGGER pl_company_guard_account ON pl_company;
CREATE TRIGGER pl_company_guard_account BEFORE INSERT OR UPDATE OF on_account, credit_limit ON pl_company
    FOR EACH ROW EXECUTE FUNCTION pl_guard_account_columns();
-- Routine quendrix.pl_inventory_paid_state: its current text is db/routines/quendrix/pl_inventory_paid_state.sql
-- Routine quendrix.pl_inventory_internal_settled: its current text is db/routines/quendrix/pl_inventory_internal_settled.sql
DROP TRIGGER settled_charge ON pl_inventory_internal;
CREATE TRIGGER settled_charge
    BEFORE INSERT OR UPDATE OF inventory_id, tower_id, paid_payment_id, reimbursment_payment_id OR DELETE ON pl_inventory_internal
    FOR EACH ROW EXECUTE FUNCTION pl_inventory_internal_settled();
