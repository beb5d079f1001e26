-- after: 0002_users_and_roles
-- The registered session of an ordinary user: true for a clerk's backend, false for an
-- administrator's and for backends that are no session (the server's, the operator's).
CREATE OR REPLACE FUNCTION quendrix.session_is_clerk()
 RETURNS boolean
 LANGUAGE sql
 STABLE
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$ SELECT coalesce(NOT (quendrix.session_identity()).is_admin, false) $function$;
REVOKE ALL ON FUNCTION quendrix.session_is_clerk() FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.session_is_clerk() TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.session_is_clerk() TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.session_is_clerk() TO zelto_user;
