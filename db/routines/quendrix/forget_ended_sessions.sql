-- after: 0002_users_and_roles
-- Rows of backends that are gone (the server clears them at start and at each session's end),
-- and the keys they drew and never used.
CREATE OR REPLACE FUNCTION quendrix.forget_ended_sessions()
 RETURNS integer
 LANGUAGE sql
 SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
    WITH unused AS (
        DELETE FROM quendrix.app_drawn_key k
        WHERE NOT EXISTS (SELECT 1 FROM pg_stat_get_activity(k.pid) a WHERE a.backend_start = k.backend_start)),
    drawers AS (
        DELETE FROM quendrix.app_key_drawer k
        WHERE NOT EXISTS (SELECT 1 FROM pg_stat_get_activity(k.pid) a WHERE a.backend_start = k.backend_start)),
    gone AS (
        DELETE FROM quendrix.app_session_identity s
        WHERE NOT EXISTS (SELECT 1 FROM pg_stat_get_activity(s.pid) a WHERE a.backend_start = s.backend_start)
        RETURNING 1)
    SELECT count(*)::integer FROM gone
$function$;
REVOKE ALL ON FUNCTION quendrix.forget_ended_sessions() FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.forget_ended_sessions() TO zelto_auth;
