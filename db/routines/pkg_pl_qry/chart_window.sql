-- after: 0281_dashboard
-- The twelve-month charts' window, and their drill-down's: from the day after the last day of
-- the month that holds the day 396 days back, to the last day of this month (thirteen months).
CREATE OR REPLACE FUNCTION pkg_pl_qry.chart_window(today pg_catalog.date, OUT first_day pg_catalog.date, OUT last_day pg_catalog.date)
 RETURNS record
 LANGUAGE sql
 IMMUTABLE
AS $function$
    SELECT (date_trunc('month', today - 396) + interval '1 month')::pg_catalog.date,
           (date_trunc('month', today) + interval '1 month' - interval '1 day')::pg_catalog.date
$function$;
REVOKE ALL ON FUNCTION pkg_pl_qry.chart_window(today pg_catalog.date, OUT first_day pg_catalog.date, OUT last_day pg_catalog.date) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.chart_window(today pg_catalog.date, OUT first_day pg_catalog.date, OUT last_day pg_catalog.date) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.chart_window(today pg_catalog.date, OUT first_day pg_catalog.date, OUT last_day pg_catalog.date) TO zelto_user;
