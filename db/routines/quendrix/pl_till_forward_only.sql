-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.pl_till_forward_only()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF owner_step_is('till step') THEN
        RETURN NEW;
    END IF;
    IF OLD.accepted_date IS NULL OR NEW.accepted_date IS NULL THEN
        RAISE EXCEPTION 'Only the accepted date of an accepted till can be corrected.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF NOT pl_session_action_right('actAcceptTill') THEN
        RAISE EXCEPTION 'You may not accept tills.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_till_forward_only() FROM PUBLIC;
