-- The buyer receipt posting works on its items as sets: one statement each for the vehicles'
-- totals, their sale lines, their floor plan, the A/R charges and the prepaids, instead of
-- statements per item, and a vehicle's floor plan is written only where it changes, so a receipt
-- of thousands of items posts in seconds. What it answers and
-- leaves is unchanged: 0 completed; 1 an item was no longer open (a vehicle, charge or prepaid
-- given twice counts as one no longer open); 2 a total differed; 3 the receipt is gone.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_complex_payment.pl_post_buyer_receipt: its current text is db/routines/pkg_pl_complex_payment/pl_post_buyer_receipt.sql
