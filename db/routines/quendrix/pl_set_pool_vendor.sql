-- after: 0002_users_and_roles
-- ---- The pool's group vendors ---------------------------------------------------------------
-- Makes a vendor of the session's vendor domain the pool's dealer, individual or non-auto
-- group vendor, or its fee-plan model. Only the pool's administrators may; a refusal comes back
-- as text in sresult (empty when done).
CREATE OR REPLACE FUNCTION quendrix.pl_set_pool_vendor(ikind character varying, ivendor_id bigint, OUT sresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool constant integer := session_pool_id();
BEGIN
    sresult := '';
    IF pool IS NULL OR NOT session_is_admin() THEN
        sresult := 'Only an administrator of the pool may set its group vendors.';
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pl_company c JOIN pl_pool p ON p.id = pool
                   WHERE c.id = ivendor_id AND c.domain_id = p.vendor_domain_id AND nvl(c.is_vendor, 1) <> 0) THEN
        sresult := 'The vendor is not one of this pool''s vendors.';
        RETURN;
    END IF;
    CASE upper(ikind)
        WHEN 'DEALERS' THEN UPDATE pl_pool SET dealer_group_id = ivendor_id WHERE id = pool;
        WHEN 'INDIVIDUALS' THEN UPDATE pl_pool SET individual_group_id = ivendor_id WHERE id = pool;
        WHEN 'NONAUTO' THEN UPDATE pl_pool SET nonauto_group_id = ivendor_id WHERE id = pool;
        WHEN 'VFPMODEL' THEN UPDATE pl_pool SET vfp_model_vendor_id = ivendor_id WHERE id = pool;
        ELSE sresult := 'Unknown group: ' || coalesce(ikind, '');
    END CASE;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_set_pool_vendor(ikind character varying, ivendor_id bigint, OUT sresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_set_pool_vendor(ikind character varying, ivendor_id bigint, OUT sresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_set_pool_vendor(ikind character varying, ivendor_id bigint, OUT sresult character varying) TO zelto_user;
