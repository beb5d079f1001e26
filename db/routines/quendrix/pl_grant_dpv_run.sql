-- after: 0002_users_and_roles
-- Called by the server's own connection after each check of a password for the session's
-- backend: a right one leaves the mark, a wrong one takes any earlier mark away.
CREATE OR REPLACE FUNCTION quendrix.pl_grant_dpv_run(ipid integer, iright boolean)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    started timestamptz;
BEGIN
    SELECT a.backend_start INTO started FROM pg_stat_get_activity(ipid) a;
    IF started IS NULL OR NOT iright THEN
        DELETE FROM app_dpv_grant WHERE pid = ipid;
        RETURN;
    END IF;
    INSERT INTO app_dpv_grant (pid, backend_start, granted_at) VALUES (ipid, started, now())
    ON CONFLICT (pid) DO UPDATE SET backend_start = EXCLUDED.backend_start, granted_at = EXCLUDED.granted_at;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_grant_dpv_run(ipid integer, iright boolean) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_grant_dpv_run(ipid integer, iright boolean) TO zelto_auth;
