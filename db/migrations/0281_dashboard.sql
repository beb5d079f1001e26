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
-- View quendrix.vw_pl_proceed_result: its current text is db/routines/quendrix/vw_pl_proceed_result.sql
-- Routine pkg_pl_qry.own_pool: its current text is db/routines/pkg_pl_qry/own_pool.sql
-- Routine pkg_pl_qry.yard_ok: its current text is db/routines/pkg_pl_qry/yard_ok.sql
-- Routine pkg_pl_qry.item_ok: its current text is db/routines/pkg_pl_qry/item_ok.sql
-- Routine pkg_pl_qry.vehicles: its current text is db/routines/pkg_pl_qry/vehicles.sql
-- Routine pkg_pl_qry.chart_window: its current text is db/routines/pkg_pl_qry/chart_window.sql
-- Routine pkg_pl_qry.chart_months: its current text is db/routines/pkg_pl_qry/chart_months.sql
-- Routine pkg_pl_qry.periods: its current text is db/routines/pkg_pl_qry/periods.sql
-- Routine pkg_pl_qry.zelto_summary_tab: its current text is db/routines/pkg_pl_qry/zelto_summary_tab.sql
-- Routine pkg_pl_qry.cars_entered: its current text is db/routines/pkg_pl_qry/cars_entered.sql
-- Routine pkg_pl_qry.pool_performance: its current text is db/routines/pkg_pl_qry/pool_performance.sql
-- Routine pkg_pl_qry.income: its current text is db/routines/pkg_pl_qry/income.sql
-- Routine pkg_pl_qry.fee_performance: its current text is db/routines/pkg_pl_qry/fee_performance.sql
-- Routine pkg_pl_qry.pool_revenue: its current text is db/routines/pkg_pl_qry/pool_revenue.sql
-- Routine pkg_pl_qry.auction_performance: its current text is db/routines/pkg_pl_qry/auction_performance.sql
-- Routine pkg_pl_qry.vendor_share: its current text is db/routines/pkg_pl_qry/vendor_share.sql

-- The charts read vehicles by pool and by the day they were entered or sold.
CREATE INDEX IF NOT EXISTS pl_company_charges_pool_date_ix ON pl_company_charges (pool_id, date_time);
