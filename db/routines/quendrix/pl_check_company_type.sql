-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_check_company_type(atype integer)
 RETURNS void
 LANGUAGE plpgsql
 IMMUTABLE
AS $function$
BEGIN
    IF atype IS NULL OR atype < 0 THEN
        RAISE EXCEPTION 'The company type must be a whole number of 0 or more (0 for all vendors)'
            USING ERRCODE = 'invalid_parameter_value';
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_check_company_type(atype integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_check_company_type(atype integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_check_company_type(atype integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_check_company_type(atype integer) TO zelto_user;
