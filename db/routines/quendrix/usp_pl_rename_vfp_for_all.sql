-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.usp_pl_rename_vfp_for_all(aid bigint, anewcode character varying, atype integer, OUT result integer)
 RETURNS integer
 LANGUAGE plpgsql
AS $function$
BEGIN
    PERFORM pl_require_admin('rename a fee plan for all vendors');
    PERFORM pl_require_action_right('actRenameVFPs', 'rename a fee plan for all vendors');
    PERFORM pl_check_company_type(atype);
    IF btrim(coalesce(anewcode, '')) = '' THEN
        RAISE EXCEPTION 'The new VFP code must not be empty' USING ERRCODE = 'invalid_parameter_value';
    END IF;
    PERFORM pl_visible_vfp(aid);
    UPDATE pl_vfp SET plan_code = btrim(anewcode) WHERE id IN (SELECT pl_vfps_with_code_of(aid, atype));
    GET DIAGNOSTICS result = ROW_COUNT;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.usp_pl_rename_vfp_for_all(aid bigint, anewcode character varying, atype integer, OUT result integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_rename_vfp_for_all(aid bigint, anewcode character varying, atype integer, OUT result integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_rename_vfp_for_all(aid bigint, anewcode character varying, atype integer, OUT result integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_rename_vfp_for_all(aid bigint, anewcode character varying, atype integer, OUT result integer) TO zelto_user;
