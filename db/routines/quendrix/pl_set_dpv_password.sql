-- after: 0002_users_and_roles
-- The DPV password lives only as a salted slow hash in pl_pool_secret, which no session reads.
-- An administrator sets it for the session's own pool; the text is compared trimmed, and an
-- empty text removes it (a pool without one accepts only an empty entry, as before).
CREATE OR REPLACE FUNCTION quendrix.pl_set_dpv_password(ipassword character varying, OUT result integer)
 RETURNS integer
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'public', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool integer := session_pool_id();
    typed text := btrim(coalesce(ipassword, ''));
BEGIN
    IF pool IS NULL OR NOT session_is_admin() THEN
        RAISE EXCEPTION 'Only an administrator of the pool may set the DPV password'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF typed = '' THEN
        DELETE FROM pl_pool_secret WHERE pool_id = pool;
        result := 0;
        RETURN;
    END IF;
    INSERT INTO pl_pool_secret (pool_id, dpv_password_hash) VALUES (pool, public.crypt(typed, public.gen_salt('bf', 8)))
    ON CONFLICT (pool_id) DO UPDATE SET dpv_password_hash = EXCLUDED.dpv_password_hash;
    result := 1;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_set_dpv_password(ipassword character varying, OUT result integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_set_dpv_password(ipassword character varying, OUT result integer) TO zelto_admin;
