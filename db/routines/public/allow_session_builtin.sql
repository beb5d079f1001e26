-- after: 0001_base
-- A built-in function a later window needs: listed (so the statement gate lets it through once
-- the server starts again) and open to PUBLIC, every argument list of it.
CREATE OR REPLACE FUNCTION public.allow_session_builtin(iname text, ipurpose text)
 RETURNS void
 LANGUAGE plpgsql
AS $function$
DECLARE
    f regprocedure;
BEGIN
    INSERT INTO quendrix.app_session_builtin (name, purpose) VALUES (lower(iname), ipurpose)
    ON CONFLICT (name) DO UPDATE SET purpose = EXCLUDED.purpose;
    FOR f IN SELECT p.oid::regprocedure FROM pg_catalog.pg_proc p
             WHERE p.proname = lower(iname) AND NOT public.is_own_function(p.oid) LOOP
        EXECUTE format('GRANT EXECUTE ON ROUTINE %s TO PUBLIC', f);
    END LOOP;
END
$function$;
REVOKE ALL ON FUNCTION public.allow_session_builtin(iname text, ipurpose text) FROM PUBLIC;
