-- after: 0002_users_and_roles
-- 1 when the login name is free in the person's domain (its own login aside), else 0. Names
-- identify logins: with passwords kept as hashes no two logins of a domain share a name.
CREATE OR REPLACE FUNCTION quendrix.pl_check_login_info(iorgboxid bigint, susername character varying, spassword character varying DEFAULT NULL::character varying, OUT iresult integer)
 RETURNS integer
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
DECLARE
    domain integer;
    own integer;
BEGIN
    SELECT c.domain_id, o.login_info_id INTO domain, own
    FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
    WHERE o.id = iorgboxid;
    IF domain IS NULL OR btrim(coalesce(susername, '')) = '' THEN
        iresult := 0;
        RETURN;
    END IF;
    iresult := CASE WHEN EXISTS (SELECT 1 FROM pl_login_info li
                                 WHERE li.domain_id = domain AND upper(li.login_name) = upper(btrim(susername))
                                   AND li.id IS DISTINCT FROM own)
                    THEN 0 ELSE 1 END;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_check_login_info(iorgboxid bigint, susername character varying, spassword character varying, OUT iresult integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_check_login_info(iorgboxid bigint, susername character varying, spassword character varying, OUT iresult integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_check_login_info(iorgboxid bigint, susername character varying, spassword character varying, OUT iresult integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_check_login_info(iorgboxid bigint, susername character varying, spassword character varying, OUT iresult integer) TO zelto_user;
