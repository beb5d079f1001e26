-- after: 0001_base
-- A sub-role that users of another pool hold is the operator's, as a role is: no administrator
-- deletes, moves or renames it. Runs with the owner's rights to see every pool's access rows; it
-- reads only and refuses.
CREATE OR REPLACE FUNCTION quendrix.app_subroles_held_elsewhere()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    holder text;
BEGIN
    IF TG_OP = 'UPDATE' AND NEW IS NOT DISTINCT FROM OLD THEN
        RETURN NEW;
    END IF;
    holder := quendrix.app_role_holder_elsewhere(OLD.id);
    IF holder IS NOT NULL THEN
        RAISE EXCEPTION 'The sub-role % is given to users of pool %', OLD.role, holder
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN coalesce(NEW, OLD);
END
$function$;
REVOKE ALL ON FUNCTION quendrix.app_subroles_held_elsewhere() FROM PUBLIC;
