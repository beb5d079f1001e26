-- A tow the yard paid the tow company for, or was reimbursed for, is settled: its check was
-- written for the sum of its lines. Its lines stay as they were, it keeps its vehicle and its
-- tow company, and it is deleted only when its payment was marked -1. Its dates, yards and
-- comments, and its payment and reimbursement notes, may still be corrected. The server's
-- own connection (no session pool) is not held by this.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_inventory_internal_settled: its current text is db/routines/quendrix/pl_inventory_internal_settled.sql
CREATE TRIGGER settled_charge BEFORE UPDATE OF inventory_id, tower_id OR DELETE ON pl_inventory_internal
    FOR EACH ROW EXECUTE FUNCTION pl_inventory_internal_settled();
-- Routine quendrix.pl_inventory_internal_charges_settled: its current text is db/routines/quendrix/pl_inventory_internal_charges_settled.sql
CREATE TRIGGER settled_charge BEFORE INSERT OR UPDATE OR DELETE ON pl_inventory_internal_charges
    FOR EACH ROW EXECUTE FUNCTION pl_inventory_internal_charges_settled();
