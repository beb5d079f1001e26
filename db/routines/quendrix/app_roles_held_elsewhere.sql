-- after: 0001_base
-- Runs with the owner's rights to see every pool's access rows; it reads only and refuses.
CREATE OR REPLACE FUNCTION quendrix.app_roles_held_elsewhere()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool_code text := quendrix.session_pool_code();
    holder text;
BEGIN
    -- The migrations and the operator's own connections have no session pool.
    IF pool_code IS NULL THEN
        RETURN coalesce(NEW, OLD);
    END IF;
    IF TG_OP = 'UPDATE' AND NEW.id = OLD.id AND NEW.appid = OLD.appid AND NEW.is_admin = OLD.is_admin THEN
        RETURN NEW;
    END IF;
    SELECT upper(u.logindomain) INTO holder
    FROM quendrix.app_access a
    JOIN quendrix.app_users u ON u.id = a.userid
    WHERE (a.roleid = OLD.id
           OR a.roleid IN (SELECT s.id FROM quendrix.app_subroles s WHERE s.parent_role = OLD.id))
      AND upper(coalesce(u.logindomain, '')) <> pool_code
    LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION 'The role % is given to users of pool %', OLD.role, holder
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN coalesce(NEW, OLD);
END
$function$;
REVOKE ALL ON FUNCTION quendrix.app_roles_held_elsewhere() FROM PUBLIC;
