-- An advance run billed and paid a vehicle of result exactly 0 without a payment row, so
-- nothing tied it to the receipt of its check: deleting the receipt (or taking the vehicle out of
-- it) left the vehicle billed and paid by the vendor, out of every list that could open it again.
-- The run's posting now writes such a vehicle's row like any other's, proceeds of 0.00 under its
-- check's number, and the receipt's upkeep finds it as it finds the others. Runs posted before
-- keep what they have.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_complex_payment.pl_post_advance_run: its current text is db/routines/pkg_pl_complex_payment/pl_post_advance_run.sql
-- Routine quendrix.pl_get_ctrl_nums_for_check: its current text is db/routines/quendrix/pl_get_ctrl_nums_for_check.sql
