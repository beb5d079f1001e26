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
    -- A count goes only while no backend has its process number (a new one is registered under
    -- the same lock and starts its count afresh).
    FOR counter IN
        SELECT c.relname, substr(c.relname, 9)::integer AS pid
        FROM pg_class c
        WHERE c.relnamespace = 'key_counts'::regnamespace AND c.relkind = 'S' AND c.relname ~ '^backend_[0-9]{1,9}$'
          AND NOT EXISTS (SELECT 1 FROM pg_stat_get_activity(substr(c.relname, 9)::integer))
    LOOP
        PERFORM pg_advisory_xact_lock(hashtext('key_counts'), counter.pid);
        IF NOT EXISTS (SELECT 1 FROM pg_stat_get_activity(counter.pid)) THEN
            EXECUTE format('DROP SEQUENCE IF EXISTS key_counts.%I', counter.relname);
        END IF;
    END LOOP;
    RETURN gone;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.forget_ended_sessions() FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.forget_ended_sessions() TO zelto_auth;
