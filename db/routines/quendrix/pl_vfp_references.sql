-- after: 0002_users_and_roles
-- What still refers to a plan, counted across every pool of the domain (a session sees only
-- its own pool's vehicles, and a plan may be used in another pool). Only for a plan the session
-- itself may see.
CREATE OR REPLACE FUNCTION quendrix.pl_vfp_references(ivfp_id bigint)
 RETURNS TABLE(what text, n bigint)
 LANGUAGE plpgsql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    domain integer := session_vendor_domain_id();
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pl_vfp V LEFT JOIN pl_company C ON C.id = V.vendor_id
                   WHERE V.id = ivfp_id AND domain IN (C.domain_id, -V.vendor_id)) THEN
        RETURN;
    END IF;
    RETURN QUERY
    SELECT v.what, v.n FROM (VALUES
        ('Vehicles', (SELECT count(*) FROM pl_inventory WHERE vfp_id = ivfp_id)),
        ('the Auction Level', (SELECT count(*) FROM pl_pool WHERE ivfp_id IN (vfp_id, non_vehicle_vfp_id))),
        ('the Yard Level', (SELECT count(*) FROM pl_location WHERE ivfp_id IN (vfp_id, non_vehicle_vfp_id))),
        ('the Sale Line Level', (SELECT count(*) FROM pl_sale_line WHERE ivfp_id IN (vfp_id, non_vehicle_vfp_id))),
        ('the Company Type Level', (SELECT count(*) FROM pl_company_type_fp WHERE ivfp_id IN (vfp_id, non_vehicle_vfp_id))),
        ('Company Charges', (SELECT count(*) FROM pl_company_charges WHERE vfp_id = ivfp_id))) AS v (what, n)
    WHERE v.n > 0;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_vfp_references(ivfp_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_vfp_references(ivfp_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_vfp_references(ivfp_id bigint) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_vfp_references(ivfp_id bigint) TO zelto_user;
