-- after: 2900_routines_take_64_bit_keys
-- The bidder of a driver licence: the domain's bidder with that licence number, else a new
-- active bidder of the domain's public-buyers company (none: 0). Only for the session's own
-- buyer domain.
CREATE OR REPLACE FUNCTION quendrix.pl_add_public_bidder(pname character varying, paddress1 character varying, paddress2 character varying, pcity character varying, pstate character varying, pzip character varying, pdriverlicense character varying, ibuyerdomainid integer, OUT iorgboxid bigint)
 RETURNS bigint
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    licence constant text := upper(btrim(coalesce(pdriverlicense, '')));
    company bigint;
BEGIN
    iorgboxid := 0;
    IF ibuyerdomainid IS DISTINCT FROM (SELECT p.buyer_domain_id FROM pl_pool p WHERE p.id = session_pool_id()) THEN
        RAISE EXCEPTION 'Bidders are added to the login pool''s buyer domain only' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF licence = '' THEN
        RAISE EXCEPTION 'The driver license number is empty: no bidder can be found or created'
            USING ERRCODE = 'invalid_parameter_value';
    END IF;
    PERFORM pg_advisory_xact_lock(hashtext('pl_add_public_bidder'), ibuyerdomainid);
    SELECT min(o.id) INTO iorgboxid
    FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
    WHERE c.domain_id = ibuyerdomainid AND o.type = 6
      AND (upper(btrim(o.driver_license)) = licence
           OR EXISTS (SELECT 1 FROM pl_license l WHERE l.object_type = 2 AND l.object_id = o.id AND upper(btrim(l.license_num)) = licence));
    IF iorgboxid IS NOT NULL THEN
        RETURN;
    END IF;
    SELECT min(c.id) INTO company FROM pl_company c WHERE c.domain_id = ibuyerdomainid AND c.company_type_id = 12;
    IF company IS NULL THEN
        RAISE EXCEPTION 'The buyer domain has no public buyers company: a new bidder cannot be created'
            USING ERRCODE = 'no_data_found';
    END IF;
    INSERT INTO pl_orgbox (company_id, type, name, address1, address2, city, state, zip, driver_license, active)
    VALUES (company, 6, left(coalesce(nullif(btrim(pname), ''), licence), 100), left(paddress1, 100), left(paddress2, 100),
            left(pcity, 50), left(pstate, 2), left(pzip, 10), left(btrim(pdriverlicense), 50), 1)
    RETURNING id INTO iorgboxid;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_add_public_bidder(pname character varying, paddress1 character varying, paddress2 character varying, pcity character varying, pstate character varying, pzip character varying, pdriverlicense character varying, ibuyerdomainid integer, OUT iorgboxid bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_add_public_bidder(pname character varying, paddress1 character varying, paddress2 character varying, pcity character varying, pstate character varying, pzip character varying, pdriverlicense character varying, ibuyerdomainid integer, OUT iorgboxid bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_add_public_bidder(pname character varying, paddress1 character varying, paddress2 character varying, pcity character varying, pstate character varying, pzip character varying, pdriverlicense character varying, ibuyerdomainid integer, OUT iorgboxid bigint) TO zelto_user;
