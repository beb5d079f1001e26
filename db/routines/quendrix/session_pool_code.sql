-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.session_pool_code()
 RETURNS character varying
 LANGUAGE sql
 STABLE
AS $function$ SELECT (quendrix.session_identity()).pool_code $function$;
REVOKE ALL ON FUNCTION quendrix.session_pool_code() FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.session_pool_code() TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.session_pool_code() TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.session_pool_code() TO zelto_user;
