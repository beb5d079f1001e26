-- Is the vendor of a vehicle paid? The lists answered it four ways: the Deficits tab and the
-- vehicle's balance by its vendor paid date, the payable reports by any proceeds or loss payment
-- on the vehicle, the advance run by its billed date, and a proceeds check written from the
-- vehicle's own payments set none of them but the second, and reached no register, so nobody
-- could clear or void it. Now there is one answer, the vendor paid date, kept by the payments:
--   - a proceeds or loss-on-sale payment that stands (not voided) marks the vehicle's vendor paid
--     on the payment's date; when the last one goes (deleted or voided) a vendor paid that way is
--     unpaid again. Receipts and payment runs bill and pay their vehicles themselves and keep
--     doing so (a billed vehicle's paid date is theirs to clear);
--   - the payable reports, the advance run, the Deficits tab and the balance read that date;
--   - a check the pool wrote from a vehicle's payments (outside any receipt or run) is listed in
--     the outgoing registers with its id negated, as the deposit registers list the incoming
--     ones, and is cleared, uncleared, voided and its voided record deleted there.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_vendor_settled_by_payment: its current text is db/routines/quendrix/pl_vendor_settled_by_payment.sql
-- Routine quendrix.pl_vendor_payment_settles_vendor: its current text is db/routines/quendrix/pl_vendor_payment_settles_vendor.sql
CREATE TRIGGER pl_vendor_payment_settles_vendor
    AFTER INSERT OR DELETE OR UPDATE OF inventory_id, type, voided_date ON pl_vendor_payment
    FOR EACH ROW EXECUTE FUNCTION pl_vendor_payment_settles_vendor();

-- Vehicles paid by a check of their own before: the date of that check.
UPDATE pl_inventory I SET vendor_paid_date = trunc(S.settled)
FROM (SELECT P.inventory_id, max(P.the_date) AS settled FROM pl_vendor_payment P
      WHERE P.type IN (1, 3) AND P.voided_date IS NULL GROUP BY P.inventory_id) S
WHERE I.id = S.inventory_id AND I.vendor_paid_date IS NULL;
-- View quendrix.v_pl_out_payment: its current text is db/routines/quendrix/v_pl_out_payment.sql
-- Routine quendrix.pl_vendor_payment_guarded: its current text is db/routines/quendrix/pl_vendor_payment_guarded.sql
-- Routine quendrix.pl_vendor_payment_register_dates: its current text is db/routines/quendrix/pl_vendor_payment_register_dates.sql
CREATE TRIGGER pl_vendor_payment_register_dates BEFORE INSERT OR UPDATE OR DELETE ON pl_vendor_payment
    FOR EACH ROW EXECUTE FUNCTION pl_vendor_payment_register_dates();
-- Routine pkg_pl_complex_payment.mark_register_checks: its current text is db/routines/pkg_pl_complex_payment/mark_register_checks.sql
-- Routine pkg_pl_complex_payment.void_vehicle_check: its current text is db/routines/pkg_pl_complex_payment/void_vehicle_check.sql
-- View quendrix.vw_pl_report_owed: its current text is db/routines/quendrix/vw_pl_report_owed.sql
-- Routine pkg_pl_complex_payment.advance_run_items: its current text is db/routines/pkg_pl_complex_payment/advance_run_items.sql
-- Routine pkg_pl_complex_payment.vendor_complex_payment: its current text is db/routines/pkg_pl_complex_payment/vendor_complex_payment.sql
