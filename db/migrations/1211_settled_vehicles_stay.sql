-- A session deleted a closed, sold or paid vehicle with a plain DELETE (most closed vehicles of a
-- pool could go): its charges went by cascade, run with the owner's rights past their own guard,
-- and its journal rows lost the vehicle. Such a vehicle is now refused before anything cascades;
-- a vehicle nothing settled names is deleted as before, with what hangs on it.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_inventory_delete_guard: its current text is db/routines/quendrix/pl_inventory_delete_guard.sql
CREATE TRIGGER pl_inventory_delete_guard BEFORE DELETE ON pl_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_inventory_delete_guard();
