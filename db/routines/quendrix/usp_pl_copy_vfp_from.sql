-- after: 0002_users_and_roles
-- Adds the charges of another plan of the domain to this plan.
CREATE OR REPLACE FUNCTION quendrix.usp_pl_copy_vfp_from(asourse_id bigint, adest_id bigint, OUT result integer)
 RETURNS integer
 LANGUAGE plpgsql
AS $function$
BEGIN
    -- Fee plans are written by administrator sessions only.
    PERFORM pl_require_admin('copy fee plan charges');
    PERFORM pl_require_action_right('actCopyFrom', 'copy fee plan charges');
    PERFORM pl_visible_vfp(asourse_id);
    PERFORM pl_visible_vfp(adest_id);
    IF asourse_id = adest_id THEN
        RAISE EXCEPTION 'A plan cannot copy its own charges' USING ERRCODE = 'invalid_parameter_value';
    END IF;
    PERFORM pl_copy_vfp_charges(asourse_id, ARRAY[adest_id]);
    SELECT count(*) INTO result FROM pl_vfp_charge WHERE vfp_id = asourse_id;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.usp_pl_copy_vfp_from(asourse_id bigint, adest_id bigint, OUT result integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_copy_vfp_from(asourse_id bigint, adest_id bigint, OUT result integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_copy_vfp_from(asourse_id bigint, adest_id bigint, OUT result integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_copy_vfp_from(asourse_id bigint, adest_id bigint, OUT result integer) TO zelto_user;
