-- A vendor receipt posted in one call: the selected sold vehicles billed and paid with their
-- proceeds or loss-on-sale payments, the selected A/R charges and payments closed, the resulting
-- payment to the payee and the offset rows written; Mark Paid's balancing split of the last A/R
-- payment is made in the same transaction, so a failed posting leaves the payment whole. Every
-- item must still be open and the company's, and the database's totals must equal those the
-- user saw; otherwise nothing remains.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_complex_payment.pl_post_vendor_receipt: its current text is db/routines/pkg_pl_complex_payment/pl_post_vendor_receipt.sql
