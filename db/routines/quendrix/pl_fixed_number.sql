-- after: 0002_users_and_roles
-- A whole number right-aligned with leading zeros (a fraction is rounded; none: zeros; a number
-- too long keeps its last digits).
CREATE OR REPLACE FUNCTION quendrix.pl_fixed_number(value numeric, width integer)
 RETURNS text
 LANGUAGE sql
 IMMUTABLE
AS $function$ SELECT pg_catalog.right(pg_catalog.lpad(pg_catalog.abs(pg_catalog.round(coalesce(value, 0)))::text, width, '0'), width) $function$;
REVOKE ALL ON FUNCTION quendrix.pl_fixed_number(value numeric, width integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_fixed_number(value numeric, width integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_fixed_number(value numeric, width integer) TO zelto_user;
