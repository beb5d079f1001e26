-- A vendor receipt's vehicle of result 0 was billed by the posting without a payment row, so
-- nothing tied it to its receipt: deleting the receipt left it billed and paid by the vendor,
-- out of every list that could open it again. The posting now writes its row like any other
-- vehicle's (proceeds of 0.00), and the receipt's upkeep finds it as it finds the others.
-- Receipts posted before keep what they have.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_complex_payment.pl_post_vendor_receipt: its current text is db/routines/pkg_pl_complex_payment/pl_post_vendor_receipt.sql
