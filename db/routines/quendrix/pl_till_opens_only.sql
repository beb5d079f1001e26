-- after: 0001_base
-- ---- Tills: a session opens a till; closing and accepting are the till's steps.
CREATE OR REPLACE FUNCTION quendrix.pl_till_opens_only()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF current_user IN ('zelto_session_user', 'zelto_session_admin')
       AND (nvl(NEW.closed, 0) <> 0 OR NEW.close_date IS NOT NULL OR NEW.accepted_date IS NOT NULL) THEN
        RAISE EXCEPTION 'A till is closed and accepted only by its own steps.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_till_opens_only() FROM PUBLIC;
