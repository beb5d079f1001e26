-- after: 0002_users_and_roles
-- The business days from one day to a later one: the weekdays after the first day up to and
-- including the last, less the pool's holidays among them (Friday to Monday is 1). NULL when a
-- day is missing; a last day before the first counts negative.
CREATE OR REPLACE FUNCTION quendrix.pl_business_days(pool integer, from_day timestamp without time zone, to_day timestamp without time zone)
 RETURNS integer
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'pg_catalog'
AS $function$
    SELECT CASE WHEN from_day IS NULL OR to_day IS NULL THEN NULL
                WHEN to_day::date < from_day::date THEN -pl_business_days(pool, to_day, from_day)
                ELSE (SELECT count(*)::integer
                      FROM generate_series(from_day::date + 1, to_day::date, interval '1 day') D (day)
                      WHERE extract(isodow FROM D.day) < 6
                        AND NOT EXISTS (SELECT 1 FROM pl_holiday H WHERE H.pool_id = pool AND H.holiday = D.day::date))
           END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_business_days(pool integer, from_day timestamp without time zone, to_day timestamp without time zone) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_business_days(pool integer, from_day timestamp without time zone, to_day timestamp without time zone) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_business_days(pool integer, from_day timestamp without time zone, to_day timestamp without time zone) TO zelto_user;
