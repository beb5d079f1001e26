-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.app_users_own_login_domain()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool_code text := quendrix.session_pool_code();
BEGIN
    IF pool_code IS NOT NULL AND NEW.logindomain IS NOT NULL
       AND (TG_OP = 'INSERT' OR NEW.logindomain IS DISTINCT FROM OLD.logindomain)
       AND upper(NEW.logindomain) <> upper(pool_code) THEN
        RAISE EXCEPTION 'A user of this pool logs in to domain %', pool_code
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.app_users_own_login_domain() FROM PUBLIC;
