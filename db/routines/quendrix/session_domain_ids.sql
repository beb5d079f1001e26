-- after: 0002_users_and_roles
-- The domains of the session's pool (vendor and buyer side). STABLE and without arguments, so a
-- policy that compares with (SELECT session_domain_ids()) reads it once per statement.
CREATE OR REPLACE FUNCTION quendrix.session_domain_ids()
 RETURNS integer[]
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
    SELECT ARRAY[p.vendor_domain_id, p.buyer_domain_id]
    FROM quendrix.pl_pool p
    WHERE p.id = quendrix.session_pool_id()
$function$;
REVOKE ALL ON FUNCTION quendrix.session_domain_ids() FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.session_domain_ids() TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.session_domain_ids() TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.session_domain_ids() TO zelto_user;
