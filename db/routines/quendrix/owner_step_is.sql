-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.owner_step_is(istep text)
 RETURNS boolean
 LANGUAGE sql
 STABLE
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$ SELECT coalesce(current_setting('zelto.owner_step', true), '') = istep $function$;
REVOKE ALL ON FUNCTION quendrix.owner_step_is(istep text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.owner_step_is(istep text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.owner_step_is(istep text) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.owner_step_is(istep text) TO zelto_user;
