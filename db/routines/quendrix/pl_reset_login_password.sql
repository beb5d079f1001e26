-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_reset_login_password(ilogininfoid bigint, OUT spassword character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    login pl_login_info;
BEGIN
    SELECT l.* INTO login FROM pl_login_info l
    WHERE l.id = ilogininfoid AND l.domain_id = ANY (quendrix.session_domain_ids())
    FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No such login' USING ERRCODE = 'insufficient_privilege';
    END IF;
    spassword := translate(encode(public.gen_random_bytes(9), 'base64'), '+/', 'xy');
    INSERT INTO pl_login_secret (login_info_id, password_hash)
    VALUES (ilogininfoid, public.crypt(spassword, public.gen_salt('bf', 8)))
    ON CONFLICT (login_info_id) DO UPDATE SET password_hash = EXCLUDED.password_hash;
    UPDATE pl_login_info SET must_change_password = 1 WHERE id = ilogininfoid;
    INSERT INTO pl_exception_event (event_type, object_id, fee_name, user_id, pool_id)
    VALUES ('RESET_WEB_LOGIN', ilogininfoid, left(login.login_name, 100), quendrix.session_user_id(),
            quendrix.session_pool_id());
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_reset_login_password(ilogininfoid bigint, OUT spassword character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_reset_login_password(ilogininfoid bigint, OUT spassword character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_reset_login_password(ilogininfoid bigint, OUT spassword character varying) TO zelto_user;
