-- after: 0001_base
-- The running numbers move through the functions that draw them (there the owner, a superuser,
-- updates). An administrator may also set one on, to the numbers of a new check stock say, but
-- never back: a number set back would be handed out twice.
CREATE OR REPLACE FUNCTION quendrix.pool_counters_unchanged()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF (NEW.ctrl_num, NEW.check_num, NEW.wire_num) IS NOT DISTINCT FROM (OLD.ctrl_num, OLD.check_num, OLD.wire_num)
       OR (SELECT r.rolsuper FROM pg_roles r WHERE r.rolname = current_user) THEN
        RETURN NEW;
    END IF;
    IF NOT quendrix.session_is_admin() THEN
        RAISE EXCEPTION 'The pool''s running numbers are drawn only through their functions'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF coalesce(NEW.ctrl_num, -1) < coalesce(OLD.ctrl_num, -1) OR coalesce(NEW.check_num, -1) < coalesce(OLD.check_num, -1)
       OR coalesce(NEW.wire_num, -1) < coalesce(OLD.wire_num, -1) THEN
        RAISE EXCEPTION 'The pool''s running numbers are only ever set higher: a lower one would be handed out twice'
            USING ERRCODE = 'check_violation';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pool_counters_unchanged() FROM PUBLIC;
