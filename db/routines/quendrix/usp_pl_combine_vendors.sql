-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.usp_pl_combine_vendors(new_vendor_id bigint, old_vendor_id bigint)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    keep constant bigint := usp_pl_combine_vendors.new_vendor_id;
    gone constant integer := usp_pl_combine_vendors.old_vendor_id;
    keep_domain integer;
    gone_domain integer;
BEGIN
    IF session_pool_id() IS NOT NULL AND NOT session_is_admin() THEN
        RAISE EXCEPTION 'Only an administrator may combine vendors' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF keep = gone THEN
        RAISE EXCEPTION 'You cannot combine Vendor with itself!!!';
    END IF;
    SELECT domain_id INTO keep_domain FROM pl_company WHERE id = keep AND nvl(is_vendor, 0) = 1;
    SELECT domain_id INTO gone_domain FROM pl_company WHERE id = gone AND nvl(is_vendor, 0) = 1;
    IF keep_domain IS NULL OR gone_domain IS NULL OR keep_domain <> gone_domain
       OR (session_pool_id() IS NOT NULL AND NOT coalesce(keep_domain = ANY (session_domain_ids()), false)) THEN
        RAISE EXCEPTION 'No such vendor' USING ERRCODE = 'insufficient_privilege';
    END IF;
    PERFORM 1 FROM pl_company WHERE id IN (keep, gone) ORDER BY id FOR UPDATE;
    PERFORM pl_combine_other_pools_refusal('company', gone);
    -- The kept company's default bank stays the one default.
    IF EXISTS (SELECT 1 FROM pl_company_bank WHERE company_id = keep AND is_default = 1) THEN
        UPDATE pl_company_bank SET is_default = 0 WHERE company_id = gone;
    END IF;
    PERFORM pl_move_references('pl_company'::regclass, gone, keep);
    -- Columns that name companies without a foreign key.
    UPDATE pl_vfp SET vendor_id = keep WHERE vendor_id = gone;
    UPDATE pl_buyer_payment SET company_id = keep WHERE company_id = gone;
    UPDATE pl_buyer_payment SET fp_company_id = keep WHERE fp_company_id = gone;
    UPDATE pl_buyer_payment_receipt SET vendor_company_id = keep WHERE vendor_company_id = gone;
    UPDATE pl_inventory SET fp_company_id = keep WHERE fp_company_id = gone;
    UPDATE pl_pool SET dealer_group_id = keep WHERE dealer_group_id = gone;
    UPDATE pl_pool SET individual_group_id = keep WHERE individual_group_id = gone;
    UPDATE pl_pool SET nonauto_group_id = keep WHERE nonauto_group_id = gone;
    UPDATE pl_pool SET vfp_model_vendor_id = keep WHERE vfp_model_vendor_id = gone;
    -- The old company's on-account history moved with the references above; its balance goes
    -- with it, so the kept balance stays the sum of its history.
    UPDATE pl_company k
    SET on_account = CASE WHEN k.on_account IS NULL AND g.on_account IS NULL THEN NULL
                          ELSE nvl(k.on_account, 0) + nvl(g.on_account, 0) END
    FROM pl_company g
    WHERE k.id = keep AND g.id = gone;
    DELETE FROM pl_company WHERE id = gone;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.usp_pl_combine_vendors(new_vendor_id bigint, old_vendor_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_combine_vendors(new_vendor_id bigint, old_vendor_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_combine_vendors(new_vendor_id bigint, old_vendor_id bigint) TO zelto_user;
