-- The towing-company payment run and the yard reimbursement run: the open tows each pays, the
-- posting of a run in one call and its undo. A run pays every open tow of each chosen payee (a
-- towing company, or the yard a tow ended at) with one check, numbered from the starting number
-- in the order of the choice; a payee with nothing left still uses up its number, so that the
-- numbers match the check report the user saw before saying Yes.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE INDEX IF NOT EXISTS pl_inventory_internal_paid_ix ON pl_inventory_internal (paid_payment_id);
CREATE INDEX IF NOT EXISTS pl_inventory_internal_reimbursed_ix ON pl_inventory_internal (reimbursment_payment_id);
-- Routine pkg_pl_complex_payment.internal_run_items: its current text is db/routines/pkg_pl_complex_payment/internal_run_items.sql
-- Routine pkg_pl_complex_payment.pl_post_internal_run: its current text is db/routines/pkg_pl_complex_payment/pl_post_internal_run.sql
-- Routine pkg_pl_complex_payment.undo_internal_run: its current text is db/routines/pkg_pl_complex_payment/undo_internal_run.sql
