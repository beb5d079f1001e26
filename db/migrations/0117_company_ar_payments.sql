-- Single A/R payments of vendor and buyer companies: money a company handed in that no receipt
-- has taken yet (complex 2, type 4). The editors store them through one function, which checks
-- that the company is of the session pool's domain on its side, that the office or bidder and
-- the vehicle are the company's, and that the payment is still open and not a changed piece of
-- a split payment.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE SCHEMA IF NOT EXISTS pkg_pl_complex_payment;
GRANT USAGE ON SCHEMA pkg_pl_complex_payment TO zelto_user, zelto_admin;
-- Routine pkg_pl_complex_payment.company_payment_refusal: its current text is db/routines/pkg_pl_complex_payment/company_payment_refusal.sql
-- Routine pkg_pl_complex_payment.company_payment_types: its current text is db/routines/pkg_pl_complex_payment/company_payment_types.sql
-- Routine pkg_pl_complex_payment.save_company_payment: its current text is db/routines/pkg_pl_complex_payment/save_company_payment.sql
-- Routine pkg_pl_complex_payment.delete_company_payment: its current text is db/routines/pkg_pl_complex_payment/delete_company_payment.sql
