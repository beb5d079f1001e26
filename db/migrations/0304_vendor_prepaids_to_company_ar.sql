-- A vehicle's advance prepaids (its open vendor payments of type 2) moved to its vendor
-- company's A/R, where they settle the company's A/R charges like any single A/R payment.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_complex_payment.pl_move_payments_to_ar: its current text is db/routines/pkg_pl_complex_payment/pl_move_payments_to_ar.sql
