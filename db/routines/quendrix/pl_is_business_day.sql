-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_is_business_day(d pg_catalog.date)
 RETURNS boolean
 LANGUAGE sql
 IMMUTABLE
AS $function$ SELECT extract(isodow FROM d) < 6 $function$;
REVOKE ALL ON FUNCTION quendrix.pl_is_business_day(d pg_catalog.date) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_is_business_day(d pg_catalog.date) TO zelto_auth;
