-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_fixed_text(value text, width integer)
 RETURNS text
 LANGUAGE sql
 IMMUTABLE
AS $function$ SELECT pg_catalog.rpad(pg_catalog.upper(pg_catalog.btrim(pg_catalog.translate(
              pg_catalog.normalize(coalesce(value, ''), 'NFC'), E'\r\n\t', '   '))), width) $function$;
REVOKE ALL ON FUNCTION quendrix.pl_fixed_text(value text, width integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_fixed_text(value text, width integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_fixed_text(value text, width integer) TO zelto_user;
