-- The vendor complex payment window's server routines: an open A/R payment of a vendor split in
-- two, and the automatic payment of one or all payable vehicles of a vendor company, one vendor
-- receipt per check, each posted through pl_post_vendor_receipt with its count and total checks.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_complex_payment.split_vendor_payment: its current text is db/routines/pkg_pl_complex_payment/split_vendor_payment.sql
-- Routine pkg_pl_complex_payment.next_vendor_check_number: its current text is db/routines/pkg_pl_complex_payment/next_vendor_check_number.sql
-- Routine pkg_pl_complex_payment.vendor_complex_payment: its current text is db/routines/pkg_pl_complex_payment/vendor_complex_payment.sql
-- Routine pkg_pl_complex_payment.post_auto_receipt: its current text is db/routines/pkg_pl_complex_payment/post_auto_receipt.sql
