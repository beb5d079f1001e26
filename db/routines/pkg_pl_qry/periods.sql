-- after: 0281_dashboard
-- Today, this week (from Sunday), this month and this year: the periods of the vehicles entered
-- and of the revenue, with the day each starts.
CREATE OR REPLACE FUNCTION pkg_pl_qry.periods(today pg_catalog.date)
 RETURNS TABLE(pos integer, name text, since pg_catalog.date)
 LANGUAGE sql
 IMMUTABLE
AS $function$
    VALUES (1, 'Today', today),
           (2, 'This Week', today - extract(dow FROM today)::integer),
           (3, 'This Month', date_trunc('month', today)::pg_catalog.date),
           (4, 'This Year', date_trunc('year', today)::pg_catalog.date)
$function$;
REVOKE ALL ON FUNCTION pkg_pl_qry.periods(today pg_catalog.date) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.periods(today pg_catalog.date) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_qry.periods(today pg_catalog.date) TO zelto_user;
