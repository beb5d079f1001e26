-- after: 0002_users_and_roles
-- A date as YYYYMMDD; none: eight blanks. Stable as to_char is, so that it is inlined.
CREATE OR REPLACE FUNCTION quendrix.pl_fixed_date(value timestamp without time zone)
 RETURNS text
 LANGUAGE sql
 STABLE
AS $function$ SELECT coalesce(pg_catalog.to_char(value, 'YYYYMMDD'), '        ') $function$;
REVOKE ALL ON FUNCTION quendrix.pl_fixed_date(value timestamp without time zone) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_fixed_date(value timestamp without time zone) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_fixed_date(value timestamp without time zone) TO zelto_user;
