-- after: 0002_users_and_roles
-- Every company type gets its row for the session's pool; existing rows stay as they are.
CREATE OR REPLACE FUNCTION quendrix.pl_add_company_types(OUT added integer)
 RETURNS integer
 LANGUAGE plpgsql
AS $function$
BEGIN
    PERFORM pl_require_admin('add company types');
    INSERT INTO pl_company_type_fp (pool_id, type_id)
    SELECT session_pool_id(), CT.id FROM pl_company_type CT
    ON CONFLICT (pool_id, type_id) DO NOTHING;
    GET DIAGNOSTICS added = ROW_COUNT;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_add_company_types(OUT added integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_add_company_types(OUT added integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_add_company_types(OUT added integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_add_company_types(OUT added integer) TO zelto_user;
