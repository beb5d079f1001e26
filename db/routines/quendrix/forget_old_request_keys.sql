-- after: 0002_users_and_roles
-- The server clears keys no client can still resend, at its start.
CREATE OR REPLACE FUNCTION quendrix.forget_old_request_keys()
 RETURNS integer
 LANGUAGE sql
 SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
    WITH gone AS (DELETE FROM quendrix.app_request_keys WHERE at < now() - interval '7 days' RETURNING 1)
    SELECT count(*)::integer FROM gone
$function$;
REVOKE ALL ON FUNCTION quendrix.forget_old_request_keys() FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.forget_old_request_keys() TO zelto_auth;
