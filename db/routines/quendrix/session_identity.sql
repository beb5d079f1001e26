-- after: 0014_session_identity_and_pool_policies
-- STABLE and without arguments: a policy that compares with (SELECT session_pool_id()) runs it
-- once per statement, not once per row.
CREATE OR REPLACE FUNCTION quendrix.session_identity()
 RETURNS app_session_identity
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
    SELECT s.*
    FROM quendrix.app_session_identity s
    WHERE s.pid = pg_backend_pid()
      AND s.backend_start = (SELECT a.backend_start FROM pg_stat_get_activity(pg_backend_pid()) a)
$function$;
REVOKE ALL ON FUNCTION quendrix.session_identity() FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.session_identity() TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.session_identity() TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.session_identity() TO zelto_user;
