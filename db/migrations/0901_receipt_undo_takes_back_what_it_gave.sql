-- The undo routines of settled money, now that only routines change it:
-- - a buyer receipt is deleted or cleared only while none of its payments is deposited, cleared
--   or voided, judged on the payments locked for the undo (a deposit racing the undo waits for it,
--   or the undo waits for the deposit and then refuses);
-- - deleting a receipt from which a vehicle was taken takes back the credit the removal gave:
--   the on-account balances with a history row each, and the A/R prepaid (refused once the
--   prepaid, or a part of it, is used on another receipt);
-- - deleting an A/R payment receipt deletes its payment, as the A/R payment screens do, instead
--   of leaving it open as a prepaid next to the charges it paid;
-- - a payment run is undone only while none of its checks is deposited, cleared or voided, read
--   under lock; the undo of a sale's checks leaves out the vehicles a vendor receipt of its own
--   settled, so their vendor is not paid twice;
-- - the exceptional-event writers log rows of the session's pool only.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_except_event.names_other_pools_row: no longer made; nothing calls it

-- The receipt whose vehicle's removal made this A/R prepaid: the credit goes when the receipt goes.
ALTER TABLE pl_buyer_payment ADD COLUMN credit_from_receipt_id integer;
COMMENT ON COLUMN pl_buyer_payment.credit_from_receipt_id IS
    'the receipt a vehicle was taken from, its total becoming this A/R prepaid';
-- Routine pkg_pl_complex_payment.buyer_receipt_refusal: its current text is db/routines/pkg_pl_complex_payment/buyer_receipt_refusal.sql
-- Routine pkg_pl_complex_payment.undo_buyer_receipt: its current text is db/routines/pkg_pl_complex_payment/undo_buyer_receipt.sql
-- Routine pkg_pl_complex_payment.undo_payment_type_1: its current text is db/routines/pkg_pl_complex_payment/undo_payment_type_1.sql
-- Routine pkg_pl_complex_payment.remove_car_from_receipt: its current text is db/routines/pkg_pl_complex_payment/remove_car_from_receipt.sql
-- Routine pkg_pl_complex_payment.runs_undo_refusal: its current text is db/routines/pkg_pl_complex_payment/runs_undo_refusal.sql
-- Routine pkg_pl_complex_payment.undo_internal_run: its current text is db/routines/pkg_pl_complex_payment/undo_internal_run.sql
-- Routine quendrix.pl_undo_checks_from_sale: its current text is db/routines/quendrix/pl_undo_checks_from_sale.sql
-- Routine quendrix.pl_remember_deleted: its current text is db/routines/quendrix/pl_remember_deleted.sql
CREATE TRIGGER pl_inventory_remember_deleted AFTER DELETE ON pl_inventory FOR EACH ROW EXECUTE FUNCTION pl_remember_deleted();
CREATE TRIGGER pl_vendor_payment_remember_deleted AFTER DELETE ON pl_vendor_payment FOR EACH ROW EXECUTE FUNCTION pl_remember_deleted();
CREATE TRIGGER pl_buyer_payment_remember_deleted AFTER DELETE ON pl_buyer_payment FOR EACH ROW EXECUTE FUNCTION pl_remember_deleted();
CREATE TRIGGER pl_buyer_payment_receipt_remember_deleted AFTER DELETE ON pl_buyer_payment_receipt
    FOR EACH ROW EXECUTE FUNCTION pl_remember_deleted();
CREATE TRIGGER pl_company_charges_remember_deleted AFTER DELETE ON pl_company_charges FOR EACH ROW EXECUTE FUNCTION pl_remember_deleted();
-- Routine pkg_pl_except_event.names_own_row: its current text is db/routines/pkg_pl_except_event/names_own_row.sql
-- Routine pkg_pl_except_event.write_event: its current text is db/routines/pkg_pl_except_event/write_event.sql
