-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_count_periods(istart pg_catalog.date, iend pg_catalog.date, iperiod text, iinclude_last boolean)
 RETURNS integer
 LANGUAGE sql
 IMMUTABLE
AS $function$
    WITH span AS (
        SELECT istart AS s, CASE WHEN iinclude_last THEN iend ELSE iend - 1 END AS e)
    SELECT CASE WHEN e < s THEN 0
        WHEN iperiod = 'Business Day(s)' THEN
            (SELECT count(*)::integer FROM generate_series(s, e, interval '1 day') d WHERE extract(isodow FROM d) < 6)
        WHEN iperiod = 'Weekend Day(s)' THEN
            (SELECT count(*)::integer FROM generate_series(s, e, interval '1 day') d WHERE extract(isodow FROM d) >= 6)
        WHEN iperiod = 'Week(s)' THEN ceil((e - s + 1) / 7.0)::integer
        -- the k-th month (year) begins on the start day moved k months (years) on
        WHEN iperiod = 'Month(s)' THEN
            (SELECT count(*)::integer
             FROM generate_series(0, ((extract(year FROM e) - extract(year FROM s)) * 12
                                      + extract(month FROM e) - extract(month FROM s))::integer) k
             WHERE s + make_interval(months => k) <= e)
        WHEN iperiod = 'Year(s)' THEN
            (SELECT count(*)::integer
             FROM generate_series(0, (extract(year FROM e) - extract(year FROM s))::integer) k
             WHERE s + make_interval(years => k) <= e)
        ELSE e - s + 1 END
    FROM span
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_count_periods(istart pg_catalog.date, iend pg_catalog.date, iperiod text, iinclude_last boolean) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_count_periods(istart pg_catalog.date, iend pg_catalog.date, iperiod text, iinclude_last boolean) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_count_periods(istart pg_catalog.date, iend pg_catalog.date, iperiod text, iinclude_last boolean) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_count_periods(istart pg_catalog.date, iend pg_catalog.date, iperiod text, iinclude_last boolean) TO zelto_user;
