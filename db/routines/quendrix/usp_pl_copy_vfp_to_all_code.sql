-- after: 0002_users_and_roles
-- Replaces, at every vendor (of the type) that has a plan with the given code, that plan by a
-- copy of this one (which brings this plan's code).
CREATE OR REPLACE FUNCTION quendrix.usp_pl_copy_vfp_to_all_code(aid bigint, aoldcode character varying, atype integer, OUT result integer)
 RETURNS integer
 LANGUAGE plpgsql
AS $function$
DECLARE
    vendors bigint[];
    plans bigint[];
BEGIN
    PERFORM pl_require_admin('copy a fee plan to all vendors');
    PERFORM pl_require_action_right('actCopyToAllWithCode', 'copy a fee plan to all vendors with a plan code');
    PERFORM pl_check_company_type(atype);
    IF btrim(coalesce(aoldcode, '')) = '' THEN
        RAISE EXCEPTION 'The VFP code must not be empty' USING ERRCODE = 'invalid_parameter_value';
    END IF;
    PERFORM pl_visible_vfp(aid);
    SELECT array_agg(V.vendor_id ORDER BY V.id), array_agg(V.id ORDER BY V.id) INTO vendors, plans
    FROM pl_vfp V
    WHERE V.vendor_id IN (SELECT pl_domain_vendors(pl_vfp_domain(aid), atype))
      AND upper(V.plan_code) = upper(btrim(aoldcode)) AND V.id <> aid;
    result := coalesce(cardinality(pl_copy_vfp(aid, vendors, plans)), 0);
END
$function$;
REVOKE ALL ON FUNCTION quendrix.usp_pl_copy_vfp_to_all_code(aid bigint, aoldcode character varying, atype integer, OUT result integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_copy_vfp_to_all_code(aid bigint, aoldcode character varying, atype integer, OUT result integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_copy_vfp_to_all_code(aid bigint, aoldcode character varying, atype integer, OUT result integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_copy_vfp_to_all_code(aid bigint, aoldcode character varying, atype integer, OUT result integer) TO zelto_user;
