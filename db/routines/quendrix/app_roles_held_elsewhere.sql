-- after: 0001_base
-- Roles are shared by the pools, but one that users of another pool hold is the operator's: an
-- administrator neither deletes it (their login would find no role), nor moves it to another
-- application, nor changes its tier, tabs, name or description (its tabs give its users their
-- action rights). Runs with the owner's rights to see every pool's access rows; it reads only and
-- refuses.
CREATE OR REPLACE FUNCTION quendrix.app_roles_held_elsewhere()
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
        RAISE EXCEPTION 'The role % is given to users of pool %', OLD.role, holder
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN coalesce(NEW, OLD);
END
$function$;
REVOKE ALL ON FUNCTION quendrix.app_roles_held_elsewhere() FROM PUBLIC;
