-- Combining two vendor companies, or two entities (offices, representatives, bidders) of a
-- company, deletes a row that every pool of the domain shares and moves what named it in all of
-- those pools: it is the administrator tier's work. No combine rewrites the settings of a pool
-- other than the session's: while another pool's settings name the company or the entity that
-- would go, the combine is refused and says which pool, whose administrator changes its setting
-- first. Combining bidders stays at the sign-in desk (it goes through the entities' combine on
-- the desk's behalf).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Refuses when a pool other than the session's names the row in one of its settings.
CREATE FUNCTION pl_combine_settings_refusal(ikind text, igone integer) RETURNS void
LANGUAGE plpgsql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    other varchar;
BEGIN
    IF session_pool_id() IS NULL THEN
        RETURN;
    END IF;
    SELECT p.code INTO other
    FROM pl_pool p
    WHERE p.id IS DISTINCT FROM session_pool_id()
      AND CASE ikind
          WHEN 'company' THEN igone IN (p.dealer_group_id, p.individual_group_id, p.nonauto_group_id, p.vfp_model_vendor_id)
          ELSE igone IN (p.dpv_adjuster_id, p.dpv_filing_id, p.dpv_buyer_id) END
    ORDER BY p.code
    LIMIT 1;
    IF other IS NOT NULL THEN
        RAISE EXCEPTION 'The % to be combined away is a setting of pool %: its administrator changes that setting first',
            CASE ikind WHEN 'company' THEN 'vendor' ELSE 'entity' END, other
            USING ERRCODE = 'insufficient_privilege';
    END IF;
END
$$;
REVOKE ALL ON FUNCTION pl_combine_settings_refusal(text, integer) FROM PUBLIC;

CREATE OR REPLACE FUNCTION usp_pl_combine_orgboxes(keep_orgbox_id integer, remove_orgbox_id integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    keep constant integer := usp_pl_combine_orgboxes.keep_orgbox_id;
    gone constant integer := usp_pl_combine_orgboxes.remove_orgbox_id;
BEGIN
    IF session_pool_id() IS NOT NULL AND NOT session_is_admin() AND NOT owner_step_is('combine bidders') THEN
        RAISE EXCEPTION 'Only an administrator may combine entities' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF keep = gone THEN
        RAISE EXCEPTION 'You cannot combine Orgbox with itself!!!';
    END IF;
    IF NOT pl_session_sees_orgbox(keep) OR NOT pl_session_sees_orgbox(gone) THEN
        RAISE EXCEPTION 'No such entity' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF (SELECT company_id FROM pl_orgbox WHERE id = keep) <> (SELECT company_id FROM pl_orgbox WHERE id = gone) THEN
        RAISE EXCEPTION 'You cannot combine entities of different companies!!!';
    END IF;
    PERFORM pl_combine_settings_refusal('orgbox', gone);
    -- Links move unless the kept entity has them already or would report to itself.
    INSERT INTO pl_orgbox_relationship (parent_orgbox_id, child_orgbox_id)
    SELECT keep, r.child_orgbox_id FROM pl_orgbox_relationship r
    WHERE r.parent_orgbox_id = gone AND r.child_orgbox_id NOT IN (keep, gone)
    ON CONFLICT DO NOTHING;
    INSERT INTO pl_orgbox_relationship (parent_orgbox_id, child_orgbox_id)
    SELECT r.parent_orgbox_id, keep FROM pl_orgbox_relationship r
    WHERE r.child_orgbox_id = gone AND r.parent_orgbox_id NOT IN (keep, gone)
    ON CONFLICT DO NOTHING;
    DELETE FROM pl_orgbox_relationship WHERE gone IN (parent_orgbox_id, child_orgbox_id);
    UPDATE pl_orgbox SET default_office = NULL WHERE id = keep AND default_office = gone;
    PERFORM pl_move_references('pl_orgbox'::regclass, gone, keep);
    -- Columns that name entities without a foreign key.
    UPDATE pl_buyer_payment SET orgbox_id = keep WHERE orgbox_id = gone;
    UPDATE pl_buyer_payment_receipt SET filing_id = keep WHERE filing_id = gone;
    UPDATE pl_company_charges SET filing_id = keep WHERE filing_id = gone;
    UPDATE pl_tow_call_details SET invoice_orgbox_id = keep WHERE invoice_orgbox_id = gone;
    UPDATE pl_pool SET dpv_adjuster_id = keep WHERE dpv_adjuster_id = gone;
    UPDATE pl_pool SET dpv_filing_id = keep WHERE dpv_filing_id = gone;
    UPDATE pl_pool SET dpv_buyer_id = keep WHERE dpv_buyer_id = gone;
    DELETE FROM pl_orgbox WHERE id = gone;
END
$$;

CREATE OR REPLACE FUNCTION usp_pl_combine_bidders(keep_orgbox_id integer, remove_orgbox_id integer) RETURNS void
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
    PERFORM pl_combine_settings_refusal('orgbox', gone);
    DELETE FROM pl_auction_buyers g
    WHERE g.buyer_id = gone AND EXISTS (SELECT 1 FROM pl_auction_buyers k WHERE k.buyer_id = keep AND k.auction_id = g.auction_id);
    UPDATE pl_license SET object_id = keep WHERE object_type = 2 AND object_id = gone;
    UPDATE pl_orgbox SET on_account = CASE WHEN on_account IS NULL AND (SELECT on_account FROM pl_orgbox WHERE id = gone) IS NULL
                                           THEN NULL
                                           ELSE nvl(on_account, 0) + nvl((SELECT on_account FROM pl_orgbox WHERE id = gone), 0) END
    WHERE id = keep;
    PERFORM owner_step_begin('combine bidders');
    PERFORM usp_pl_combine_orgboxes(keep, gone);
    PERFORM owner_step_end();
END
$$;

CREATE OR REPLACE FUNCTION usp_pl_combine_vendors(new_vendor_id integer, old_vendor_id integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    keep constant integer := usp_pl_combine_vendors.new_vendor_id;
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
    SELECT domain_id INTO keep_domain FROM pl_company WHERE id = keep;
    SELECT domain_id INTO gone_domain FROM pl_company WHERE id = gone;
    IF keep_domain IS NULL OR gone_domain IS NULL OR keep_domain <> gone_domain
       OR (session_pool_id() IS NOT NULL AND NOT coalesce(keep_domain = ANY (session_domain_ids()), false)) THEN
        RAISE EXCEPTION 'No such vendor' USING ERRCODE = 'insufficient_privilege';
    END IF;
    PERFORM pl_combine_settings_refusal('company', gone);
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
    DELETE FROM pl_company WHERE id = gone;
END
$$;
