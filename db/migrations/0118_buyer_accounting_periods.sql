-- Accounting transactions of the pools' buyer companies, posted by accounting period (a month)
-- as the vendors' are: what the company's bidders bought in the period, one row per vehicle with
-- its price and buyer fee, under the company's id (buyer_id) and the class 'BUYER'. Only
-- privileged users post or remove, and only in their own pool.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE INDEX pl_accounting_buyer_ix ON pl_accounting (pool_id, buyer_id, period) WHERE trans_class = 'BUYER';
