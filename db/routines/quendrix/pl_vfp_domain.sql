-- after: 0002_users_and_roles
-- ---- Copying vendor plans ----
-- The vendor domain a plan belongs to (global plans carry minus the domain id).
CREATE OR REPLACE FUNCTION quendrix.pl_vfp_domain(ivfp_id bigint)
 RETURNS integer
 LANGUAGE sql
 STABLE
AS $function$
    SELECT CASE WHEN V.vendor_id < 0 THEN -V.vendor_id ELSE C.domain_id END
    FROM quendrix.pl_vfp V LEFT JOIN quendrix.pl_company C ON C.id = V.vendor_id
    WHERE V.id = ivfp_id
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_vfp_domain(ivfp_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_vfp_domain(ivfp_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_vfp_domain(ivfp_id bigint) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_vfp_domain(ivfp_id bigint) TO zelto_user;
