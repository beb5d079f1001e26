-- after: 0001_base
-- A rule of the security model restricts a role or exempts a sub-role or a user (its userid), and
-- the action rights the database checks follow the rules: a rule of a role or sub-role that users
-- of another pool hold, or of a user of another pool, is the operator's. An administrator writes
-- the rules of the roles only the own pool's users hold (a copy of a shared role, for one) and of
-- the own users. Runs with the owner's rights to see every pool's users and access rows; it reads
-- only and refuses.
CREATE OR REPLACE FUNCTION quendrix.app_security_held_elsewhere()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool_code text := quendrix.session_pool_code();
    k bigint;
    holder text;
BEGIN
    IF pool_code IS NULL OR (TG_OP = 'UPDATE' AND NEW IS NOT DISTINCT FROM OLD) THEN
        RETURN coalesce(NEW, OLD);
    END IF;
    FOREACH k IN ARRAY CASE TG_OP WHEN 'INSERT' THEN ARRAY[NEW.userid::bigint]
                                  WHEN 'DELETE' THEN ARRAY[OLD.userid::bigint]
                                  ELSE ARRAY[OLD.userid::bigint, NEW.userid::bigint] END LOOP
        holder := coalesce(quendrix.app_role_holder_elsewhere(k),
                           (SELECT upper(u.logindomain) FROM quendrix.app_users u
                            WHERE u.id = k AND upper(coalesce(u.logindomain, '')) <> pool_code LIMIT 1));
        IF holder IS NOT NULL THEN
            RAISE EXCEPTION 'The rule is one of users of pool %', holder
                USING ERRCODE = 'insufficient_privilege';
        END IF;
    END LOOP;
    RETURN coalesce(NEW, OLD);
END
$function$;
REVOKE ALL ON FUNCTION quendrix.app_security_held_elsewhere() FROM PUBLIC;
