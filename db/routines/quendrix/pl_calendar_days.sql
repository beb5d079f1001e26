-- after: 0002_users_and_roles
-- The calendar days from one day to another (the times of day left out); NULL when one is missing.
CREATE OR REPLACE FUNCTION quendrix.pl_calendar_days(from_day timestamp without time zone, to_day timestamp without time zone)
 RETURNS integer
 LANGUAGE sql
 IMMUTABLE PARALLEL SAFE
AS $function$
    SELECT to_day::pg_catalog.date - from_day::pg_catalog.date
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_calendar_days(from_day timestamp without time zone, to_day timestamp without time zone) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_calendar_days(from_day timestamp without time zone, to_day timestamp without time zone) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_calendar_days(from_day timestamp without time zone, to_day timestamp without time zone) TO zelto_user;
