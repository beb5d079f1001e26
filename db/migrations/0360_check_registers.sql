-- The check registers: where the pool's checks stand after the money was taken or paid out.
-- Incoming checks (a check, money order or cashier's check received) are floated, deposited and
-- undeposited; outgoing checks (a check paid out) are cleared, uncleared, voided and, once void,
-- their record removed. Every view runs with the session's rights, so the row policies of the
-- payments keep each pool to its own checks. The register windows move checks only through the
-- routines below, which check the session's right and pool, record what they did and change all
-- the rows they were given or none.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_buyer_payment ADD COLUMN IF NOT EXISTS voided_date timestamp;
CREATE INDEX IF NOT EXISTS pl_auction_inventory_receipt_ix ON pl_auction_inventory (receipt_id);
CREATE INDEX IF NOT EXISTS pl_buyer_payment_pool_date_ix ON pl_buyer_payment (pool_id, the_date);
-- View quendrix.v_pl_in_payment: its current text is db/routines/quendrix/v_pl_in_payment.sql
-- View quendrix.v_pl_in_check_not_deposited: its current text is db/routines/quendrix/v_pl_in_check_not_deposited.sql
-- View quendrix.v_pl_in_check_deposited: its current text is db/routines/quendrix/v_pl_in_check_deposited.sql
-- View quendrix.v_pl_buyer_check_floated: its current text is db/routines/quendrix/v_pl_buyer_check_floated.sql
-- View quendrix.v_pl_out_payment: its current text is db/routines/quendrix/v_pl_out_payment.sql
-- View quendrix.v_pl_out_check_not_cleared: its current text is db/routines/quendrix/v_pl_out_check_not_cleared.sql
-- View quendrix.v_pl_out_check_cleared: its current text is db/routines/quendrix/v_pl_out_check_cleared.sql
-- View quendrix.v_pl_out_check_voided: its current text is db/routines/quendrix/v_pl_out_check_voided.sql
-- Routine quendrix.pl_vendor_payment_guarded: its current text is db/routines/quendrix/pl_vendor_payment_guarded.sql
-- Routine pkg_pl_complex_payment.mark_checks: its current text is db/routines/pkg_pl_complex_payment/mark_checks.sql
-- Routine pkg_pl_complex_payment.void_receipt_checks: its current text is db/routines/pkg_pl_complex_payment/void_receipt_checks.sql
-- Routine pkg_pl_complex_payment.void_vendor_payment: its current text is db/routines/pkg_pl_complex_payment/void_vendor_payment.sql
-- Routine pkg_pl_complex_payment.void_buyer_payment: its current text is db/routines/pkg_pl_complex_payment/void_buyer_payment.sql
