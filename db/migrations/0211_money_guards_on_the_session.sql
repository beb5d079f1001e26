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
-- Routine quendrix.owner_step_begin: its current text is db/routines/quendrix/owner_step_begin.sql
-- Routine quendrix.owner_step_end: its current text is db/routines/quendrix/owner_step_end.sql
-- Routine quendrix.owner_step_is: its current text is db/routines/quendrix/owner_step_is.sql
-- Routine quendrix.pl_inventory_refuse_closed: its current text is db/routines/quendrix/pl_inventory_refuse_closed.sql
-- Routine quendrix.pl_inventory_close_balanced: its current text is db/routines/quendrix/pl_inventory_close_balanced.sql
-- Routine quendrix.pl_inventory_keep_balance: its current text is db/routines/quendrix/pl_inventory_keep_balance.sql
-- Routine quendrix.pl_move_stored_off_lot: its current text is db/routines/quendrix/pl_move_stored_off_lot.sql
-- Routine quendrix.record_money_exception: its current text is db/routines/quendrix/record_money_exception.sql
-- Routine quendrix.pl_inventory_paid_money: its current text is db/routines/quendrix/pl_inventory_paid_money.sql
CREATE TRIGGER pl_inventory_paid_money BEFORE UPDATE ON pl_inventory
    FOR EACH ROW WHEN (OLD.paid_date IS NOT NULL)
    EXECUTE FUNCTION pl_inventory_paid_money();
-- Routine quendrix.pl_vehicle_is_closed: its current text is db/routines/quendrix/pl_vehicle_is_closed.sql
-- Routine quendrix.pl_inventory_charges_closed: its current text is db/routines/quendrix/pl_inventory_charges_closed.sql
CREATE TRIGGER pl_inventory_charges_closed BEFORE INSERT OR UPDATE OR DELETE ON pl_inventory_charges
    FOR EACH ROW EXECUTE FUNCTION pl_inventory_charges_closed();
-- Routine quendrix.pl_vendor_payment_guarded: its current text is db/routines/quendrix/pl_vendor_payment_guarded.sql
CREATE TRIGGER pl_vendor_payment_guarded BEFORE INSERT OR UPDATE OR DELETE ON pl_vendor_payment
    FOR EACH ROW EXECUTE FUNCTION pl_vendor_payment_guarded();
-- Routine quendrix.pl_auction_inventory_bid_edit: its current text is db/routines/quendrix/pl_auction_inventory_bid_edit.sql
-- Routine quendrix.pl_log_bid_edit: its current text is db/routines/quendrix/pl_log_bid_edit.sql
-- Routine quendrix.pl_auction_inventory_bid_log: its current text is db/routines/quendrix/pl_auction_inventory_bid_log.sql
