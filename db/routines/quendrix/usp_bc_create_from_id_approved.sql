-- after: 0002_users_and_roles
-- The office registers a bidder for virtual bidding, approved at once: a registration with the
-- bidder's name and address and one approved item. Refused when the bidder has one already.
CREATE OR REPLACE FUNCTION quendrix.usp_bc_create_from_id_approved(norgboxid bigint)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    registration integer;
BEGIN
    PERFORM pl_session_bidder_domain(norgboxid);
    PERFORM 1 FROM pl_orgbox WHERE id = norgboxid FOR UPDATE;
    IF EXISTS (SELECT 1 FROM vb_billing_item WHERE pl_orgbox_id = norgboxid AND billing_id IS NOT NULL) THEN
        RAISE EXCEPTION 'VB Entry already exists!!! ' USING ERRCODE = 'unique_violation';
    END IF;
    INSERT INTO vb_billing (firstname, lastname, companyname, phone, address1, address2, city, statecode, zip, fax, from_pools)
    SELECT coalesce(o.first_name, o.name), o.last_name, c.name, o.phone, o.address1, o.address2, o.city, o.state, o.zip, o.fax,
           (SELECT p.code FROM pl_pool p WHERE p.id = session_pool_id())
    FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
    WHERE o.id = norgboxid
    RETURNING id INTO registration;
    INSERT INTO vb_billing_item (billing_id, pl_orgbox_id, enabled, approval_status)
    VALUES (registration, norgboxid, 1, 2);
END
$function$;
REVOKE ALL ON FUNCTION quendrix.usp_bc_create_from_id_approved(norgboxid bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.usp_bc_create_from_id_approved(norgboxid bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.usp_bc_create_from_id_approved(norgboxid bigint) TO zelto_user;
