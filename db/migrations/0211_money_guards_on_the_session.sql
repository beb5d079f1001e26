-- The guards on closed, paid and billed money hold for the session, whichever database role runs
-- the statement: a routine that runs with its owner's rights on a clerk's behalf is held to them
-- as the clerk's own statement is. A routine that must do one step a clerk may not do by hand
-- (moving a closed vehicle off the lot once its balance is checked) names that step for the
-- length of its own work, and only that step passes.
--
-- Money of a closed vehicle (its charges and vendor payments) and of a paid vehicle (its sale
-- amounts and buyer fees) is changed only by the administrator tier, and each such change is
-- recorded as an exceptional event. A vendor payment's direction is its "incoming" flag: its
-- amount is never negative; and once a receipt issued it, a clerk no longer changes or removes it.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
CREATE TRIGGER pl_inventory_paid_money BEFORE UPDATE ON pl_inventory
    FOR EACH ROW WHEN (OLD.paid_date IS NOT NULL)
    EXECUTE FUNCTION pl_inventory_paid_money();
CREATE TRIGGER pl_inventory_charges_closed BEFORE INSERT OR UPDATE OR DELETE ON pl_inventory_charges
    FOR EACH ROW EXECUTE FUNCTION pl_inventory_charges_closed();
CREATE TRIGGER pl_vendor_payment_guarded BEFORE INSERT OR UPDATE OR DELETE ON pl_vendor_payment
    FOR EACH ROW EXECUTE FUNCTION pl_vendor_payment_guarded();
