-- after: 0002_users_and_roles
-- The DPV password is checked by the server, which slows repeated wrong entries; a session
-- cannot call the check itself (and so not past the server's count).
CREATE OR REPLACE FUNCTION quendrix.pl_check_dpv_password_of(ipool_id integer, ipassword character varying, OUT result integer)
 RETURNS integer
 LANGUAGE plpgsql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'public', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    stored text;
    typed text := btrim(coalesce(ipassword, ''));
BEGIN
    SELECT s.dpv_password_hash INTO stored FROM pl_pool_secret s WHERE s.pool_id = ipool_id;
    IF stored IS NULL THEN
        result := CASE WHEN typed = '' THEN 1 ELSE 0 END;
    ELSE
        result := CASE WHEN public.crypt(typed, stored) = stored THEN 1 ELSE 0 END;
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_check_dpv_password_of(ipool_id integer, ipassword character varying, OUT result integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_check_dpv_password_of(ipool_id integer, ipassword character varying, OUT result integer) TO zelto_auth;
