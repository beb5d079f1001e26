-- after: 0001_base
-- Uses up the session's mark; refuses the run without a fresh one or without the right.
CREATE OR REPLACE FUNCTION quendrix.pl_dpv_take_grant()
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    taken integer;
BEGIN
    IF NOT pl_session_dpv_right() THEN
        RAISE EXCEPTION 'You have no right to run the DPV process' USING ERRCODE = 'insufficient_privilege';
    END IF;
    DELETE FROM app_dpv_grant g
    WHERE g.pid = pg_backend_pid()
      AND g.backend_start = (SELECT a.backend_start FROM pg_stat_get_activity(pg_backend_pid()) a)
      AND g.granted_at > now() - interval '10 minutes'
    RETURNING 1 INTO taken;
    IF taken IS NULL THEN
        RAISE EXCEPTION 'The DPV password must be entered before the DPV process runs'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_dpv_take_grant() FROM PUBLIC;
