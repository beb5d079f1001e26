-- Dealers: the companies of the pool that sell through it, buy at its auctions, or both, with
-- what is open on each side; and the payments the pool's vendor and buyer receipts made to them.
-- Both views run with the session's rights: the row policies of the companies, vehicles,
-- charges and payments keep each pool to its own figures, and only the session's own pool is
-- listed at all.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.v_pl_status_dealers: its current text is db/routines/quendrix/v_pl_status_dealers.sql
-- View quendrix.v_pl_dealer_payments: its current text is db/routines/quendrix/v_pl_dealer_payments.sql
