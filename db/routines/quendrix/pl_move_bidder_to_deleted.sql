-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_move_bidder_to_deleted(iorgbox_id bigint, OUT icompany_id bigint)
 RETURNS bigint
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    domain constant integer := pl_session_bidder_domain(iorgbox_id);
    other varchar;
    bought bigint;
BEGIN
    PERFORM 1 FROM pl_orgbox WHERE id = iorgbox_id FOR UPDATE;
    other := pl_other_pool_naming('orgbox', iorgbox_id);
    IF other IS NOT NULL THEN
        RAISE EXCEPTION 'Selected Bidder is named by rows of pool %: its administrator changes them first. Deleting is canceled!!!',
            other USING ERRCODE = 'insufficient_privilege';
    END IF;
    SELECT count(1) INTO bought FROM pl_inventory WHERE buyer_id = iorgbox_id;
    IF bought > 0 THEN
        RAISE EXCEPTION 'Selected Bidder has bought % vehicle(s). Deleting is canceled!!!', bought
            USING ERRCODE = 'check_violation';
    END IF;
    -- Two desks deleting the domain's first bidders at once make one holding company.
    PERFORM pg_advisory_xact_lock(hashtext('DELETED BUYERS'), domain);
    SELECT min(id) INTO icompany_id FROM pl_company WHERE domain_id = domain AND btrim(upper(name)) = 'DELETED BUYERS';
    IF icompany_id IS NULL THEN
        INSERT INTO pl_company (domain_id, name, active, is_vendor, is_buyer, company_type_id, code)
        VALUES (domain, 'DELETED BUYERS', 0,
                CASE WHEN EXISTS (SELECT 1 FROM pl_pool p WHERE p.id = session_pool_id()
                                  AND p.buyer_domain_id = p.vendor_domain_id) THEN 1 ELSE 0 END,
                1, 10, '9999999999')
        RETURNING id INTO icompany_id;
    END IF;
    UPDATE pl_orgbox SET company_id = icompany_id, active = 0 WHERE id = iorgbox_id;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_move_bidder_to_deleted(iorgbox_id bigint, OUT icompany_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_move_bidder_to_deleted(iorgbox_id bigint, OUT icompany_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_move_bidder_to_deleted(iorgbox_id bigint, OUT icompany_id bigint) TO zelto_user;
