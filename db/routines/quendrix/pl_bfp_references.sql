-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_bfp_references(ibfp_id bigint)
 RETURNS TABLE(what text, n bigint)
 LANGUAGE plpgsql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pl_bfp WHERE id = ibfp_id AND buyer_domain_id = session_buyer_domain_id()) THEN
        RETURN;
    END IF;
    RETURN QUERY
    SELECT v.what, v.n FROM (VALUES
        ('Buyer Companies', (SELECT count(*) FROM pl_company WHERE ibfp_id IN (bfp_id, non_vehicle_bfp_id))),
        ('the Auction Level', (SELECT count(*) FROM pl_pool WHERE ibfp_id IN (bfp_id, non_vehicle_bfp_id))),
        ('the Yard Level', (SELECT count(*) FROM pl_location WHERE ibfp_id IN (bfp_id, non_vehicle_bfp_id))),
        ('the Sale Line Level', (SELECT count(*) FROM pl_sale_line WHERE ibfp_id IN (bfp_id, non_vehicle_bfp_id))),
        ('the Company Type Level', (SELECT count(*) FROM pl_company_type_fp WHERE ibfp_id IN (bfp_id, non_vehicle_bfp_id))))
        AS v (what, n)
    WHERE v.n > 0;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_bfp_references(ibfp_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_bfp_references(ibfp_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_bfp_references(ibfp_id bigint) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_bfp_references(ibfp_id bigint) TO zelto_user;
