-- The deposit counts only money that came in. A vehicle taken off a receipt with its funds to A/R
-- leaves an A/R prepaid of the kind of funds the clerk picks; its money is the receipt's, which
-- the deposit already counts, so the bank deposit, the till deposits, the cash receipts journal
-- and the registers counted it a second time as cash or a check received. Credit moved between a
-- buyer's items is not a deposit:
-- - the deposit views, the incoming payments (and the checks to deposit of the registers) leave
--   out such an A/R credit, and a register does not mark it deposited;
-- - a split of it keeps the receipt it came from on both parts (earlier only the whole did), so
--   its parts stay out as well;
-- - the buyer journal counts neither the moved credit nor the Offset row that moved it;
-- - the A/R payment editor's routine no longer changes or deletes such a credit (raising its
--   amount made credit that no money backs): it goes with its receipt.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.vw_pl_report_deposit: its current text is db/routines/quendrix/vw_pl_report_deposit.sql
-- View quendrix.vw_pl_till_deposit: its current text is db/routines/quendrix/vw_pl_till_deposit.sql
-- View quendrix.v_pl_in_payment: its current text is db/routines/quendrix/v_pl_in_payment.sql
-- Routine pkg_pl_complex_payment.mark_checks: its current text is db/routines/pkg_pl_complex_payment/mark_checks.sql
-- Routine pkg_pl_complex_payment.split_open_buyer_payment: its current text is db/routines/pkg_pl_complex_payment/split_open_buyer_payment.sql
-- Routine pkg_pl_accounting.write_buyer_rows: its current text is db/routines/pkg_pl_accounting/write_buyer_rows.sql
-- Routine pkg_pl_complex_payment.company_payment_refusal: its current text is db/routines/pkg_pl_complex_payment/company_payment_refusal.sql

-- The parts split earlier from such a credit name its receipt too.
UPDATE pl_buyer_payment P SET credit_from_receipt_id = W.credit_from_receipt_id
FROM pl_buyer_payment W
WHERE W.id = P.id_original AND W.credit_from_receipt_id IS NOT NULL AND P.credit_from_receipt_id IS NULL AND P.id <> W.id;
