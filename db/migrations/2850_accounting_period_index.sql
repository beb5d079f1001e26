-- The Accounting tab's period sub-filters compare the day of an entry's period with the pool's
-- latest (or the one before): with an index on that day the latest is one index probe instead of
-- a pass over the pool's whole journal, and the planner knows how many entries a period holds, so
-- it reads a month's entries in key order and the first rows leave before the last are read
-- (rather than sorting the whole month first).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
CREATE INDEX pl_accounting_period_ix ON pl_accounting (pool_id, oracle.trunc(period));
