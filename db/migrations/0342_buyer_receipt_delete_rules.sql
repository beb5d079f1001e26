-- Deleting and clearing a buyer receipt are recorded in the exception log in the same
-- transaction, before anything changes. The plain delete is for today's (or a later day's)
-- receipts, for receipts that hold neither vehicles nor payments, and for privileged users; any
-- other receipt needs the restricted delete's right, as the desk offers it.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_complex_payment.undo_buyer_receipt: its current text is db/routines/pkg_pl_complex_payment/undo_buyer_receipt.sql
