-- after: 0002_users_and_roles
-- The text a history row gives a limit: as the editors show it, empty for none.
CREATE OR REPLACE FUNCTION quendrix.pl_limit_text(v numeric)
 RETURNS text
 LANGUAGE sql
 IMMUTABLE
 SET search_path TO 'pg_catalog'
AS $function$ SELECT coalesce(to_char(v, 'FM999,999,999,990.00'), '') $function$;
REVOKE ALL ON FUNCTION quendrix.pl_limit_text(v numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_limit_text(v numeric) TO zelto_auth;
