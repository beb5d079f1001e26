-- A web login's new password is read by the clerk who resets it (the desk gives it to the
-- bidder, who must change it at the first login), so every reset is recorded: who reset which
-- login, from which pool. A login of a domain the session's pool does not work with stays out
-- of reach, as before.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE FUNCTION pl_reset_login_password(ilogininfoid integer, OUT spassword varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public, pg_temp
AS $$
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
$$;
