-- after: 0002_users_and_roles
-- The age column of an amount: 0 current (under 30 days), 1 from 30, 2 from 60, 3 from 90, 4 from
-- 120 days; top is the last column a report has (3 for "90+", 4 for "120+"). A day after the
-- report day counts as current.
CREATE OR REPLACE FUNCTION quendrix.pl_report_age_bucket(from_day timestamp without time zone, to_day timestamp without time zone, top integer)
 RETURNS integer
 LANGUAGE sql
 IMMUTABLE PARALLEL SAFE
 SET search_path TO 'pg_catalog'
AS $function$
    SELECT least(greatest(to_day::date - from_day::date, 0) / 30, top)
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_report_age_bucket(from_day timestamp without time zone, to_day timestamp without time zone, top integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_report_age_bucket(from_day timestamp without time zone, to_day timestamp without time zone, top integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_report_age_bucket(from_day timestamp without time zone, to_day timestamp without time zone, top integer) TO zelto_user;
