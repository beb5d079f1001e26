-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.session_pool_id()
 RETURNS integer
 LANGUAGE sql
 STABLE
AS $function$ SELECT (quendrix.session_identity()).pool_id $function$;
REVOKE ALL ON FUNCTION quendrix.session_pool_id() FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.session_pool_id() TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.session_pool_id() TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.session_pool_id() TO zelto_user;
