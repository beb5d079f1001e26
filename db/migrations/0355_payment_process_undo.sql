-- Payment processes: the stock numbers a run's check pays, and the undo of one advance run,
-- which the sale's undo now shares. A run whose checks have moved on at the bank (a check or a
-- vendor payment deposited, a check cleared or voided) is not undone: its money is out, and
-- removing the receipts would leave the registers naming checks nobody issued.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The check registers stamp a voided check here; the undo looks at it already.
ALTER TABLE pl_buyer_payment ADD COLUMN IF NOT EXISTS voided_date timestamp;
-- Routine quendrix.pl_get_ctrl_nums_for_check: its current text is db/routines/quendrix/pl_get_ctrl_nums_for_check.sql
-- Routine pkg_pl_complex_payment.runs_undo_refusal: its current text is db/routines/pkg_pl_complex_payment/runs_undo_refusal.sql
-- Routine pkg_pl_complex_payment.undo_runs: its current text is db/routines/pkg_pl_complex_payment/undo_runs.sql
-- Routine pkg_pl_complex_payment.undo_advance_payment: its current text is db/routines/pkg_pl_complex_payment/undo_advance_payment.sql
-- Routine quendrix.pl_undo_checks_from_sale: its current text is db/routines/quendrix/pl_undo_checks_from_sale.sql
