-- The bidder tools of the buyer company editor: moving a bidder away under the domain's
-- "DELETED BUYERS" company, merging two bidders of a company, and a bidder's virtual-bidding
-- registration made and approved by the office. Each is one transaction, for bidders of the
-- session's domains only.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The holding company of bidders taken out of their companies.
INSERT INTO pl_company_type (id, name) VALUES (10, 'Deleted Buyers') ON CONFLICT (id) DO NOTHING;

-- The bidder's domain when it is a bidder the session may reach; raises otherwise.
CREATE FUNCTION pl_session_bidder_domain(ibidder integer) RETURNS integer
LANGUAGE plpgsql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    domain integer;
BEGIN
    SELECT c.domain_id INTO domain
    FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
    WHERE o.id = ibidder AND o.type = 6;
    IF NOT coalesce(domain = ANY (session_domain_ids()::integer[]), false) THEN
        RAISE EXCEPTION 'No such bidder: %', ibidder USING ERRCODE = 'no_data_found';
    END IF;
    RETURN domain;
END
$$;
REVOKE ALL ON FUNCTION pl_session_bidder_domain(integer) FROM PUBLIC;

-- Moves a bidder under the domain's inactive "DELETED BUYERS" company (made the first time,
-- once per domain) and deactivates it. A bidder who bought vehicles, in any pool of the
-- domain, stays where it is. Returns the holding company.
CREATE FUNCTION pl_move_bidder_to_deleted(iorgbox_id integer, OUT icompany_id integer)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    domain constant integer := pl_session_bidder_domain(iorgbox_id);
    bought bigint;
BEGIN
    PERFORM 1 FROM pl_orgbox WHERE id = iorgbox_id FOR UPDATE;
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
$$;
REVOKE ALL ON FUNCTION pl_move_bidder_to_deleted(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_move_bidder_to_deleted(integer) TO zelto_user, zelto_admin;

-- Merges the removed bidder into the kept one of the same company: its purchases, auction
-- registrations (where the kept one has none for that auction), licences, on-account balance
-- and history, registrations for virtual bidding and comments go to the kept bidder, and the
-- removed one goes with its badges (a badge names its person for life).
CREATE FUNCTION usp_pl_combine_bidders(keep_orgbox_id integer, remove_orgbox_id integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    keep constant integer := usp_pl_combine_bidders.keep_orgbox_id;
    gone constant integer := usp_pl_combine_bidders.remove_orgbox_id;
BEGIN
    IF keep = gone THEN
        RAISE EXCEPTION 'You cannot combine Bidder with itself!!!';
    END IF;
    PERFORM pl_session_bidder_domain(keep);
    PERFORM pl_session_bidder_domain(gone);
    PERFORM 1 FROM pl_orgbox WHERE id IN (keep, gone) ORDER BY id FOR UPDATE;
    DELETE FROM pl_auction_buyers g
    WHERE g.buyer_id = gone AND EXISTS (SELECT 1 FROM pl_auction_buyers k WHERE k.buyer_id = keep AND k.auction_id = g.auction_id);
    UPDATE pl_license SET object_id = keep WHERE object_type = 2 AND object_id = gone;
    UPDATE pl_orgbox SET on_account = CASE WHEN on_account IS NULL AND (SELECT on_account FROM pl_orgbox WHERE id = gone) IS NULL
                                           THEN NULL
                                           ELSE nvl(on_account, 0) + nvl((SELECT on_account FROM pl_orgbox WHERE id = gone), 0) END
    WHERE id = keep;
    PERFORM usp_pl_combine_orgboxes(keep, gone);
END
$$;
REVOKE ALL ON FUNCTION usp_pl_combine_bidders(integer, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION usp_pl_combine_bidders(integer, integer) TO zelto_user, zelto_admin;

-- The office registers a bidder for virtual bidding, approved at once: a registration with the
-- bidder's name and address and one approved item. Refused when the bidder has one already.
CREATE FUNCTION usp_bc_create_from_id_approved(norgboxid integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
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
$$;
REVOKE ALL ON FUNCTION usp_bc_create_from_id_approved(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION usp_bc_create_from_id_approved(integer) TO zelto_user, zelto_admin;

-- Dealers: the vendor companies that buy as well.
CREATE VIEW v_pl_dealers WITH (security_invoker = true) AS
SELECT v.* FROM v_pl_vendors v WHERE nvl(v.is_buyer, 0) <> 0;
GRANT SELECT ON v_pl_dealers TO zelto_user, zelto_admin;

-- Walk-in bidders: driver-licence scans the parser could not read, kept for the pool.
CREATE SEQUENCE seq_pl_buyer_bad_dr_lics;
CREATE TABLE pl_buyer_bad_dr_lics (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_buyer_bad_dr_lics'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    driver_license_barcode varchar(4000),
    date_created timestamp NOT NULL DEFAULT sysdate()
);
SELECT public.restrict_to_pool('pl_buyer_bad_dr_lics', 'pool_id = (SELECT quendrix.session_pool_id())');
SELECT public.declare_owner('pl_buyer_bad_dr_lics', 'pool');

-- The bidder of a driver licence: the domain's bidder with that licence number, else a new
-- active bidder of the domain's public-buyers company (none: 0). Only for the session's own
-- buyer domain.
CREATE FUNCTION pl_add_public_bidder(pname varchar, paddress1 varchar, paddress2 varchar, pcity varchar, pstate varchar,
                                     pzip varchar, pdriverlicense varchar, ibuyerdomainid integer, OUT iorgboxid integer)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    licence constant text := upper(btrim(coalesce(pdriverlicense, '')));
    company integer;
BEGIN
    iorgboxid := 0;
    IF ibuyerdomainid IS DISTINCT FROM (SELECT p.buyer_domain_id FROM pl_pool p WHERE p.id = session_pool_id()) THEN
        RAISE EXCEPTION 'Bidders are added to the login pool''s buyer domain only' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF licence = '' THEN
        RETURN;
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
        iorgboxid := 0;
        RETURN;
    END IF;
    INSERT INTO pl_orgbox (company_id, type, name, address1, address2, city, state, zip, driver_license, active)
    VALUES (company, 6, left(coalesce(nullif(btrim(pname), ''), licence), 100), left(paddress1, 100), left(paddress2, 100),
            left(pcity, 50), left(pstate, 2), left(pzip, 10), left(btrim(pdriverlicense), 50), 1)
    RETURNING id INTO iorgboxid;
END
$$;
REVOKE ALL ON FUNCTION pl_add_public_bidder(varchar, varchar, varchar, varchar, varchar, varchar, varchar, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_add_public_bidder(varchar, varchar, varchar, varchar, varchar, varchar, varchar, integer)
    TO zelto_user, zelto_admin;
