-- The vendors' share behind a chart's bar or legend is the fraction of the period's vehicles, no
-- longer their count: the function's result type changes, so it is made again from its file.
-- The twelve-month charts show only the months that had something, so the list of the window's
-- months goes.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
DROP FUNCTION IF EXISTS pkg_pl_qry.vendor_share(integer, bigint, bigint, bigint, integer, text);
DROP FUNCTION IF EXISTS pkg_pl_qry.chart_months(pg_catalog.date);
