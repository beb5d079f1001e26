-- after: 0002_users_and_roles
-- Every plan of the source vendor (the pool's vendor model) added to the target vendor as new plans.
CREATE OR REPLACE FUNCTION quendrix.usp_pl_copy_vfp_to_one(asid bigint, adid bigint, OUT result integer)
 RETURNS integer
 LANGUAGE plpgsql
AS $function$
DECLARE
    plan bigint;
    domain integer := session_vendor_domain_id();
BEGIN
    PERFORM pl_require_admin('copy fee plans between vendors');
    PERFORM pl_require_action_right('actCopyFromModel', 'copy fee plans between vendors');
    IF asid = adid THEN
        RAISE EXCEPTION 'The vendor is the model vendor itself' USING ERRCODE = 'invalid_parameter_value';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pl_company WHERE id = asid AND domain_id = domain)
       OR NOT EXISTS (SELECT 1 FROM pl_company WHERE id = adid AND domain_id = domain) THEN
        RAISE EXCEPTION 'Both vendors must be companies of the vendor domain' USING ERRCODE = 'no_data_found';
    END IF;
    result := 0;
    FOR plan IN SELECT id FROM pl_vfp WHERE vendor_id = asid ORDER BY id LOOP
        PERFORM pl_copy_vfp(plan, ARRAY[adid], ARRAY[NULL::integer]);
        result := result + 1;
    END LOOP;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.usp_pl_copy_vfp_to_one(asid bigint, adid bigint, OUT result integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_copy_vfp_to_one(asid bigint, adid bigint, OUT result integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_copy_vfp_to_one(asid bigint, adid bigint, OUT result integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_copy_vfp_to_one(asid bigint, adid bigint, OUT result integer) TO zelto_user;
