-- after: 0002_users_and_roles
-- A new login for a person, linked in the same transaction, with a one-time password that the
-- person must change at the first web login. The password is returned once (for the mail to
-- the person) and kept only as a hash. Raises when the name is taken or the person unknown.
CREATE OR REPLACE FUNCTION quendrix.pl_create_login_info(iorgboxid bigint, sloginname character varying, OUT ologininfoid bigint, OUT spassword character varying)
 RETURNS record
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    domain integer;
    name text := btrim(coalesce(sloginname, ''));
BEGIN
    SELECT c.domain_id INTO domain
    FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
    WHERE o.id = iorgboxid AND c.domain_id = ANY (quendrix.session_domain_ids());
    IF domain IS NULL THEN
        RAISE EXCEPTION 'No such person' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF name = '' THEN
        RAISE EXCEPTION 'Username can not be blank!';
    END IF;
    IF EXISTS (SELECT 1 FROM pl_login_info WHERE domain_id = domain AND upper(login_name) = upper(name)) THEN
        RAISE EXCEPTION 'Username already exists in Your Company Domain!';
    END IF;
    spassword := translate(encode(public.gen_random_bytes(9), 'base64'), '+/', 'xy');
    INSERT INTO pl_login_info (domain_id, login_name, must_change_password) VALUES (domain, name, 1)
    RETURNING id INTO ologininfoid;
    INSERT INTO pl_login_secret (login_info_id, password_hash)
    VALUES (ologininfoid, public.crypt(spassword, public.gen_salt('bf', 8)));
    UPDATE pl_orgbox SET login_info_id = ologininfoid WHERE id = iorgboxid;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_create_login_info(iorgboxid bigint, sloginname character varying, OUT ologininfoid bigint, OUT spassword character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_create_login_info(iorgboxid bigint, sloginname character varying, OUT ologininfoid bigint, OUT spassword character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_create_login_info(iorgboxid bigint, sloginname character varying, OUT ologininfoid bigint, OUT spassword character varying) TO zelto_user;
