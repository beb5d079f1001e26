-- after: 0002_users_and_roles
-- The plans that share this plan's code: its own and those of the domain's vendors of the type.
CREATE OR REPLACE FUNCTION quendrix.pl_vfps_with_code_of(aid bigint, atype integer)
 RETURNS SETOF bigint
 LANGUAGE sql
 STABLE
AS $function$
    SELECT V.id FROM quendrix.pl_vfp V, quendrix.pl_vfp S
    WHERE S.id = aid AND upper(V.plan_code) = upper(S.plan_code)
      AND (V.id = aid OR V.vendor_id IN (SELECT quendrix.pl_domain_vendors(quendrix.pl_vfp_domain(aid), atype)))
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_vfps_with_code_of(aid bigint, atype integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_vfps_with_code_of(aid bigint, atype integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_vfps_with_code_of(aid bigint, atype integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_vfps_with_code_of(aid bigint, atype integer) TO zelto_user;
