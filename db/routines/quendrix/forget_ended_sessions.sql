-- after: 0002_users_and_roles
-- Rows of backends that are gone (the server clears them at start and at each session's end),
-- the keys they drew and never used, and their counts of keys drawn.
CREATE OR REPLACE FUNCTION quendrix.forget_ended_sessions()
 RETURNS integer
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    counter record;
    gone integer;
BEGIN
    DELETE FROM quendrix.app_drawn_key k
    WHERE NOT EXISTS (SELECT 1 FROM pg_stat_get_activity(k.pid) a WHERE a.backend_start = k.backend_start);
    DELETE FROM quendrix.app_key_drawer k
    WHERE NOT EXISTS (SELECT 1 FROM pg_stat_get_activity(k.pid) a WHERE a.backend_start = k.backend_start);
    DELETE FROM quendrix.app_session_identity s
    WHERE NOT EXISTS (SELECT 1 FROM pg_stat_get_activity(s.pid) a WHERE a.backend_start = s.backend_start);
    GET DIAGNOSTICS gone = ROW_COUNT;
    FOR counter IN
        SELECT c.relname
        FROM pg_class c
        WHERE c.relnamespace = 'key_counts'::regnamespace AND c.relkind = 'S' AND c.relname ~ '^backend_[0-9]{1,9}_[0-9]+$'
          AND NOT EXISTS (SELECT 1 FROM pg_stat_get_activity(split_part(c.relname, '_', 2)::integer) a
                          WHERE quendrix.key_count_of(a.pid, a.backend_start) = c.relname)
    LOOP
        EXECUTE format('DROP SEQUENCE IF EXISTS key_counts.%I', counter.relname);
    END LOOP;
    RETURN gone;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.forget_ended_sessions() FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.forget_ended_sessions() TO zelto_auth;
