-- A vendor receipt's document number changes on the receipts page by the receipt and its payment
-- to the vendor. A receipt that settled only A/R charges and prepaids (a vendor paid back what it
-- paid beyond its charges) has no vehicle payment, and naming the receipt by one of those left
-- its check number unchangeable. The vehicle payments window still names one of the receipt's
-- vehicle payments; both ways share the checks and the writes.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_complex_payment.receipt_doc_number: its current text is db/routines/pkg_pl_complex_payment/receipt_doc_number.sql
-- Routine pkg_pl_complex_payment.change_receipt_doc_number: its current text is db/routines/pkg_pl_complex_payment/change_receipt_doc_number.sql
-- Routine pkg_pl_complex_payment.change_payment_doc_number: its current text is db/routines/pkg_pl_complex_payment/change_payment_doc_number.sql
