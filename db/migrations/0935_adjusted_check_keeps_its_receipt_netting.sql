-- An adjusted resulting check keeps its receipt netting to zero. The adjustment brought a
-- vehicle's payment on a vendor receipt (or a run's) in line with the vehicle's current result
-- and left the receipt's offsets as they were, so the receipt's vehicles no longer netted with
-- its offsets. The difference is now recorded as an offset row of the receipt (outgoing proceeds
-- when the vendor is owed more, an incoming loss when less), of the receipt's run when it has
-- one, so that deleting the receipt or undoing its run takes it along.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_complex_payment.adjust_vendor_payment: its current text is db/routines/pkg_pl_complex_payment/adjust_vendor_payment.sql
