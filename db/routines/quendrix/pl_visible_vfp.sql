-- after: 0039_fee_plans_tow_plans_web_content
-- A plan of the session's vendor domain, or an error.
CREATE OR REPLACE FUNCTION quendrix.pl_visible_vfp(ivfp_id bigint)
 RETURNS pl_vfp
 LANGUAGE plpgsql
 STABLE
AS $function$
DECLARE
    plan pl_vfp;
BEGIN
    SELECT * INTO plan FROM pl_vfp WHERE id = ivfp_id;
    IF plan.id IS NULL OR pl_vfp_domain(ivfp_id) IS DISTINCT FROM session_vendor_domain_id() THEN
        RAISE EXCEPTION 'There is no Vendor Fee Plan with ID %', ivfp_id USING ERRCODE = 'no_data_found';
    END IF;
    RETURN plan;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_visible_vfp(ivfp_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_visible_vfp(ivfp_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_visible_vfp(ivfp_id bigint) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_visible_vfp(ivfp_id bigint) TO zelto_user;
