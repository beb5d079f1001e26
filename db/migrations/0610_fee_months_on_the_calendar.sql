-- Months and years of a buyer fee are counted on the calendar from the fee's start day. Stepping
-- a month at a time from the running date lost the day for good once a short month had clipped it
-- (from the 31st: Feb 28, then Mar 28, Apr 28...), so a fee begun late in a month charged a month
-- early from its third month on; a fee begun on Feb 29 likewise charged its leap years a day early.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE FUNCTION pl_count_periods(istart pg_catalog.date, iend pg_catalog.date, iperiod text, iinclude_last boolean) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$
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
$$;
