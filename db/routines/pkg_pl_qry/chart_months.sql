-- after: 0281_dashboard
-- The months of the chart window, as the charts label them ('YY/MM').
CREATE OR REPLACE FUNCTION pkg_pl_qry.chart_months(today pg_catalog.date)
 RETURNS TABLE(month text)
 LANGUAGE sql
 IMMUTABLE
AS $function$
    SELECT to_char(d, 'YY/MM')
    FROM pkg_pl_qry.chart_window(today) W, generate_series(W.first_day, W.last_day, interval '1 month') AS d
$function$;
REVOKE ALL ON FUNCTION pkg_pl_qry.chart_months(today pg_catalog.date) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.chart_months(today pg_catalog.date) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.chart_months(today pg_catalog.date) TO zelto_user;
