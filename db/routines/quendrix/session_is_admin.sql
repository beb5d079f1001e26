-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.session_is_admin()
 RETURNS boolean
 LANGUAGE sql
 STABLE
AS $function$ SELECT coalesce((quendrix.session_identity()).is_admin, false) $function$;
REVOKE ALL ON FUNCTION quendrix.session_is_admin() FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.session_is_admin() TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.session_is_admin() TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.session_is_admin() TO zelto_user;
