-- Two guards over settled money held only against the first statement a session sent:
-- - a tow paid or reimbursed by a run was judged settled by its dates alone, so a session could
--   blank the date (or mark the payment -1) and then delete the tow or rewrite its lines. A tow
--   a run paid is settled by its payment too, and a session's own statement leaves its payment
--   marks alone; the runs and their undo, routines of the owner's rights, still set them.
-- - a network settlement row was checked when written, not when changed: a small check could be
--   raised afterwards beyond what was open. Its amount, direction, type and vehicle are checked
--   on every change too, the row's own earlier share counting as open again.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_inventory_internal_is_settled: its current text is db/routines/quendrix/pl_inventory_internal_is_settled.sql
-- Routine quendrix.pl_inventory_internal_settled: its current text is db/routines/quendrix/pl_inventory_internal_settled.sql
DROP TRIGGER settled_charge ON pl_inventory_internal;
CREATE TRIGGER settled_charge
    BEFORE UPDATE OF inventory_id, tower_id, paid_payment_id, reimbursment_payment_id OR DELETE ON pl_inventory_internal
    FOR EACH ROW EXECUTE FUNCTION pl_inventory_internal_settled();
-- Routine quendrix.pl_inventory_internal_charges_settled: its current text is db/routines/quendrix/pl_inventory_internal_charges_settled.sql
-- Routine quendrix.pl_vendor_payment_network_settles: its current text is db/routines/quendrix/pl_vendor_payment_network_settles.sql
DROP TRIGGER pl_vendor_payment_network_settles ON pl_vendor_payment;
CREATE TRIGGER pl_vendor_payment_network_settles
    BEFORE INSERT OR UPDATE OF amount, incoming, type, payment_type_id, inventory_id ON pl_vendor_payment
    FOR EACH ROW EXECUTE FUNCTION pl_vendor_payment_network_settles();
