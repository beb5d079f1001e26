-- after: 0002_users_and_roles
-- A date moved forward by n periods.
CREATE OR REPLACE FUNCTION quendrix.pl_add_periods(istart pg_catalog.date, n integer, iperiod text)
 RETURNS pg_catalog.date
 LANGUAGE sql
 IMMUTABLE
AS $function$
    SELECT CASE WHEN coalesce(n, 0) <= 0 THEN istart
        WHEN iperiod = 'Business Day(s)' THEN
            (SELECT d::pg_catalog.date FROM generate_series(istart + 1, istart + n * 3 + 7, interval '1 day') d
             WHERE extract(isodow FROM d) < 6 ORDER BY d OFFSET n - 1 LIMIT 1)
        WHEN iperiod = 'Week(s)' THEN istart + 7 * n
        WHEN iperiod = 'Month(s)' THEN (istart + make_interval(months => n))::pg_catalog.date
        WHEN iperiod = 'Year(s)' THEN (istart + make_interval(years => n))::pg_catalog.date
        ELSE istart + n END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_add_periods(istart pg_catalog.date, n integer, iperiod text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_add_periods(istart pg_catalog.date, n integer, iperiod text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_add_periods(istart pg_catalog.date, n integer, iperiod text) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_add_periods(istart pg_catalog.date, n integer, iperiod text) TO zelto_user;
