-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_require_admin(what text)
 RETURNS void
 LANGUAGE plpgsql
 STABLE
AS $function$
BEGIN
    IF NOT quendrix.session_is_admin() THEN
        RAISE EXCEPTION 'Only an administrator may %', what USING ERRCODE = 'insufficient_privilege';
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_require_admin(what text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_require_admin(what text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_require_admin(what text) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_require_admin(what text) TO zelto_user;
