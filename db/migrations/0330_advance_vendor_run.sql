-- The advance vendor payment run: the vehicles it may pay, its posting in one call and its undo.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- A process's receipts and payment rows are found by its id.
CREATE INDEX IF NOT EXISTS pl_buyer_payment_migration_ix ON pl_buyer_payment (migration_id);
CREATE INDEX IF NOT EXISTS pl_buyer_payment_receipt_migration_ix ON pl_buyer_payment_receipt (migration_id);
-- Routine pkg_pl_complex_payment.advance_proceeds: its current text is db/routines/pkg_pl_complex_payment/advance_proceeds.sql
-- Routine pkg_pl_complex_payment.advance_pay_due: its current text is db/routines/pkg_pl_complex_payment/advance_pay_due.sql
-- Routine pkg_pl_complex_payment.advance_run_items: its current text is db/routines/pkg_pl_complex_payment/advance_run_items.sql
-- Routine pkg_pl_complex_payment.advance_run_list: its current text is db/routines/pkg_pl_complex_payment/advance_run_list.sql
-- Routine pkg_pl_complex_payment.lock_advance_runs: its current text is db/routines/pkg_pl_complex_payment/lock_advance_runs.sql
-- Routine pkg_pl_complex_payment.advance_run_checks: its current text is db/routines/pkg_pl_complex_payment/advance_run_checks.sql
-- Routine pkg_pl_complex_payment.pl_post_advance_run: its current text is db/routines/pkg_pl_complex_payment/pl_post_advance_run.sql
-- Routine quendrix.pl_undo_checks_from_sale: its current text is db/routines/quendrix/pl_undo_checks_from_sale.sql
