-- A vendor receipt's vehicles are each paid the server's own result. The posting compared only
-- the sum of the results the client gave with the sum of the server's, so a session could move
-- money between the vehicles of one receipt (one vehicle billed a loss it never made, another
-- paid proceeds it never earned) as long as the sum held. Each vehicle's result is now compared
-- with the server's; the amounts given are checked (numbers, whole cents, a split above 0) and
-- the offsets are of the Offset kind alone.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_complex_payment.pl_post_vendor_receipt: its current text is db/routines/pkg_pl_complex_payment/pl_post_vendor_receipt.sql
