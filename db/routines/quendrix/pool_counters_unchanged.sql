-- after: 0001_base
-- Administrators write the pool row (its settings), but not its counters either; inside the
-- functions above the owner (a superuser) updates.
CREATE OR REPLACE FUNCTION quendrix.pool_counters_unchanged()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF (NEW.ctrl_num, NEW.check_num, NEW.wire_num) IS DISTINCT FROM (OLD.ctrl_num, OLD.check_num, OLD.wire_num)
       AND NOT (SELECT r.rolsuper FROM pg_roles r WHERE r.rolname = current_user) THEN
        RAISE EXCEPTION 'The pool''s running numbers are drawn only through their functions'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pool_counters_unchanged() FROM PUBLIC;
