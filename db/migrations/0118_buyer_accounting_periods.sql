-- Accounting transactions of the pools' buyer companies, posted by accounting period (a month)
-- as the vendors' are: what the company's bidders bought in the period, one row per vehicle with
-- its price and buyer fee, under the company's id (buyer_id) and the class 'BUYER'. Only
-- privileged users post or remove, and only in their own pool.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE INDEX pl_accounting_buyer_ix ON pl_accounting (pool_id, buyer_id, period) WHERE trans_class = 'BUYER';
-- Routine pkg_pl_accounting.buyer_refusal: its current text is db/routines/pkg_pl_accounting/buyer_refusal.sql
-- Routine pkg_pl_accounting.write_buyer_rows: its current text is db/routines/pkg_pl_accounting/write_buyer_rows.sql
-- Routine pkg_pl_accounting.post_buyers: dropped by a later migration
-- Routine pkg_pl_accounting.unpost_buyers: dropped by a later migration
-- Routine pkg_pl_accounting.create_buyer_data: its current text is db/routines/pkg_pl_accounting/create_buyer_data.sql
-- Routine pkg_pl_accounting.delete_buyer: its current text is db/routines/pkg_pl_accounting/delete_buyer.sql
-- Routine pkg_pl_accounting.create_period_b_data: its current text is db/routines/pkg_pl_accounting/create_period_b_data.sql
-- Routine pkg_pl_accounting.delete_b_period: its current text is db/routines/pkg_pl_accounting/delete_b_period.sql
