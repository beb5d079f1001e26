-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.credential_mask()
 RETURNS character varying
 LANGUAGE sql
 IMMUTABLE
AS $function$ SELECT '********'::varchar $function$;
REVOKE ALL ON FUNCTION quendrix.credential_mask() FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.credential_mask() TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.credential_mask() TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.credential_mask() TO zelto_user;
