-- The Summary tab's dashboard: the pipeline of the pool's open vehicles with their stale counts,
-- vehicles entered, the twelve-month vehicle and fee charts, revenue by period, today's sale and
-- the vendors' shares behind a month's bar. Every function runs as the session (its pool's rows
-- only) and answers only for the session's own pool. The filters are the same everywhere:
--   location: 0 every vehicle, a yard id, -11 non-network yards, -22 network yards, -33 network
--             yards of no Zelto pool, -44 network yards of a Zelto pool;
--   vendor:   0 every vehicle, else the company of the vehicle's filing office;
--   item:     0 vehicles and other items, 1 vehicles, 2 other items.
-- docs/dashboard.md has the stages, the stale rule and the chart window.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
CREATE SCHEMA pkg_pl_qry;
GRANT USAGE ON SCHEMA pkg_pl_qry TO zelto_user, zelto_admin;

-- Company A/R charges are booked at a yard, which the fee charts filter by.
ALTER TABLE pl_company_charges ADD COLUMN IF NOT EXISTS location_id integer REFERENCES pl_location (id);

-- The charts read vehicles by pool and by the day they were entered or sold.
CREATE INDEX IF NOT EXISTS pl_company_charges_pool_date_ix ON pl_company_charges (pool_id, date_time);
