-- after: 0002_users_and_roles
-- Copies the plan to every vendor of its domain (of one company type, or 0 for all): a vendor's
-- plan with the same code is replaced, a vendor without one gets a new plan. The plan's own
-- vendor is left alone.
CREATE OR REPLACE FUNCTION quendrix.usp_pl_copy_vfp_to_all(aid bigint, atype integer, OUT result integer)
 RETURNS integer
 LANGUAGE plpgsql
AS $function$
DECLARE
    src pl_vfp;
    vendors bigint[];
    plans bigint[];
BEGIN
    PERFORM pl_require_admin('copy a fee plan to all vendors');
    PERFORM pl_require_action_right('actCopyToAllVendors', 'copy a fee plan to all vendors');
    PERFORM pl_check_company_type(atype);
    src := pl_visible_vfp(aid);
    SELECT array_agg(V.vendor ORDER BY V.vendor, P.id), array_agg(P.id ORDER BY V.vendor, P.id)
    INTO vendors, plans
    FROM pl_domain_vendors(pl_vfp_domain(aid), atype) AS V (vendor)
    LEFT JOIN pl_vfp P ON P.vendor_id = V.vendor AND upper(P.plan_code) = upper(src.plan_code)
    WHERE V.vendor IS DISTINCT FROM src.vendor_id;
    result := coalesce(cardinality(pl_copy_vfp(aid, vendors, plans)), 0);
END
$function$;
REVOKE ALL ON FUNCTION quendrix.usp_pl_copy_vfp_to_all(aid bigint, atype integer, OUT result integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_copy_vfp_to_all(aid bigint, atype integer, OUT result integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_copy_vfp_to_all(aid bigint, atype integer, OUT result integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_copy_vfp_to_all(aid bigint, atype integer, OUT result integer) TO zelto_user;
