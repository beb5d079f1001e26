-- Where fee plans are assigned (the pool, its yards, sale lines and company types, and a buyer
-- company's plan), the keys that keep every reference to a plan sound, the deletes that refuse
-- a plan still in use, and the procedures that copy, rename and deactivate vendor plans across
-- the vendors of a domain. Plans are configuration: every procedure that writes them is for
-- administrators, and says so before it touches a row.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The default plans of each level: vehicle and non-vehicle vendor and buyer plans and the
-- buyer auto-fee set. The pool row had them already.
ALTER TABLE pl_location
    ADD COLUMN IF NOT EXISTS vfp_id integer,
    ADD COLUMN IF NOT EXISTS non_vehicle_vfp_id integer,
    ADD COLUMN IF NOT EXISTS bfp_id integer,
    ADD COLUMN IF NOT EXISTS non_vehicle_bfp_id integer,
    ADD COLUMN IF NOT EXISTS buyer_auto_fee_id integer;
ALTER TABLE pl_sale_line
    ADD COLUMN IF NOT EXISTS vfp_id integer,
    ADD COLUMN IF NOT EXISTS non_vehicle_vfp_id integer,
    ADD COLUMN IF NOT EXISTS bfp_id integer,
    ADD COLUMN IF NOT EXISTS non_vehicle_bfp_id integer,
    ADD COLUMN IF NOT EXISTS buyer_auto_fee_id integer;
-- A buyer fee rate's unit ("$" or "%"), its note, and the amounts kept with it.
ALTER TABLE pl_bfp_fee_calc
    ADD COLUMN unit_name varchar(30),
    ADD COLUMN description varchar(128),
    ADD COLUMN fee numeric(12, 2),
    ADD COLUMN min_fee numeric(12, 2),
    ADD COLUMN max_fee numeric(12, 2);

-- The buyer plan a buyer company is charged by.
ALTER TABLE pl_company ADD COLUMN IF NOT EXISTS bfp_id integer;

-- One row per company type and pool (the pair is unique, so adding the types twice adds nothing).
CREATE SEQUENCE seq_pl_company_type_fp;
CREATE TABLE pl_company_type_fp (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_company_type_fp'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    type_id integer NOT NULL REFERENCES pl_company_type (id),
    vfp_id integer,
    non_vehicle_vfp_id integer,
    bfp_id integer,
    non_vehicle_bfp_id integer,
    buyer_auto_fee_id integer,
    UNIQUE (pool_id, type_id)
);
COMMENT ON TABLE pl_company_type_fp IS 'owner: pool';
SELECT public.restrict_to_pool('pl_company_type_fp', 'pool_id = (SELECT quendrix.session_pool_id())');
SELECT public.restrict_to_admins('pl_company_type_fp');

-- Every reference to a plan names a plan that exists.
DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['pl_pool', 'pl_location', 'pl_sale_line', 'pl_company_type_fp'] LOOP
        EXECUTE format('ALTER TABLE %I ADD CONSTRAINT %s FOREIGN KEY (vfp_id) REFERENCES pl_vfp (id)', t, t || '_vfp_fk');
        EXECUTE format('ALTER TABLE %I ADD CONSTRAINT %s FOREIGN KEY (non_vehicle_vfp_id) REFERENCES pl_vfp (id)',
                       t, t || '_nv_vfp_fk');
        EXECUTE format('ALTER TABLE %I ADD CONSTRAINT %s FOREIGN KEY (bfp_id) REFERENCES pl_bfp (id)', t, t || '_bfp_fk');
        EXECUTE format('ALTER TABLE %I ADD CONSTRAINT %s FOREIGN KEY (non_vehicle_bfp_id) REFERENCES pl_bfp (id)',
                       t, t || '_nv_bfp_fk');
        EXECUTE format('ALTER TABLE %I ADD CONSTRAINT %s FOREIGN KEY (buyer_auto_fee_id) REFERENCES pl_buyer_auto_fee (id)',
                       t, t || '_auto_fee_fk');
    END LOOP;
END
$$;
ALTER TABLE pl_inventory ADD CONSTRAINT pl_inventory_vfp_fk FOREIGN KEY (vfp_id) REFERENCES pl_vfp (id);
CREATE INDEX IF NOT EXISTS pl_inventory_vfp_ix ON pl_inventory (vfp_id);
ALTER TABLE pl_company ADD CONSTRAINT pl_company_bfp_fk FOREIGN KEY (bfp_id) REFERENCES pl_bfp (id);
ALTER TABLE pl_vfp_tow_detail DROP CONSTRAINT pl_vfp_tow_detail_vfp_id_fkey,
    ADD CONSTRAINT pl_vfp_tow_detail_vfp_id_fkey FOREIGN KEY (vfp_id) REFERENCES pl_vfp (id) ON DELETE CASCADE;

CREATE FUNCTION pl_require_admin(what text) RETURNS void
LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF NOT quendrix.session_is_admin() THEN
        RAISE EXCEPTION 'Only an administrator may %', what USING ERRCODE = 'insufficient_privilege';
    END IF;
END
$$;

-- What still refers to a plan, counted across every pool of the domain (a session sees only
-- its own pool's vehicles, and a plan may be used in another pool). Only for a plan the session
-- itself may see.
CREATE FUNCTION pl_vfp_references(ivfp_id integer)
RETURNS TABLE (what text, n bigint)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    domain integer := session_vendor_domain_id();
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pl_vfp V LEFT JOIN pl_company C ON C.id = V.vendor_id
                   WHERE V.id = ivfp_id AND domain IN (C.domain_id, -V.vendor_id)) THEN
        RETURN;
    END IF;
    RETURN QUERY
    SELECT v.what, v.n FROM (VALUES
        ('Vehicles', (SELECT count(*) FROM pl_inventory WHERE vfp_id = ivfp_id)),
        ('the Auction Level', (SELECT count(*) FROM pl_pool WHERE ivfp_id IN (vfp_id, non_vehicle_vfp_id))),
        ('the Yard Level', (SELECT count(*) FROM pl_location WHERE ivfp_id IN (vfp_id, non_vehicle_vfp_id))),
        ('the Sale Line Level', (SELECT count(*) FROM pl_sale_line WHERE ivfp_id IN (vfp_id, non_vehicle_vfp_id))),
        ('the Company Type Level', (SELECT count(*) FROM pl_company_type_fp WHERE ivfp_id IN (vfp_id, non_vehicle_vfp_id))),
        ('Company Charges', (SELECT count(*) FROM pl_company_charges WHERE vfp_id = ivfp_id))) AS v (what, n)
    WHERE v.n > 0;
END
$$;

CREATE FUNCTION pl_bfp_references(ibfp_id integer)
RETURNS TABLE (what text, n bigint)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pl_bfp WHERE id = ibfp_id AND buyer_domain_id = session_buyer_domain_id()) THEN
        RETURN;
    END IF;
    RETURN QUERY
    SELECT v.what, v.n FROM (VALUES
        ('Buyer Companies', (SELECT count(*) FROM pl_company WHERE bfp_id = ibfp_id)),
        ('the Auction Level', (SELECT count(*) FROM pl_pool WHERE ibfp_id IN (bfp_id, non_vehicle_bfp_id))),
        ('the Yard Level', (SELECT count(*) FROM pl_location WHERE ibfp_id IN (bfp_id, non_vehicle_bfp_id))),
        ('the Sale Line Level', (SELECT count(*) FROM pl_sale_line WHERE ibfp_id IN (bfp_id, non_vehicle_bfp_id))),
        ('the Company Type Level', (SELECT count(*) FROM pl_company_type_fp WHERE ibfp_id IN (bfp_id, non_vehicle_bfp_id))))
        AS v (what, n)
    WHERE v.n > 0;
END
$$;

-- Deletes a vendor plan with its charges, their calculation rows, its offices and its tow rows,
-- all or nothing; refuses (error_message set, nothing deleted) while anything refers to it.
CREATE FUNCTION pl_delete_vfp(ivfp_id integer, OUT error_message varchar)
LANGUAGE plpgsql AS $$
DECLARE
    ref record;
BEGIN
    PERFORM pl_require_admin('delete a fee plan');
    FOR ref IN SELECT * FROM pl_vfp_references(ivfp_id) LOOP
        error_message := CASE WHEN ref.what = 'Vehicles'
                              THEN 'You cannot DELETE this Vendor Fee Plan. It assigned to several Vehicles!!!'
                              ELSE format('You cannot DELETE this Vendor Fee Plan. It is assigned on %s!!!', ref.what) END;
        RETURN;
    END LOOP;
    DELETE FROM pl_vfp_charge WHERE vfp_id = ivfp_id; -- their calculation rows go with them
    DELETE FROM pl_vfp_office WHERE vfp_id = ivfp_id;
    DELETE FROM pl_vfp WHERE id = ivfp_id;             -- its tow rows go with it
    IF NOT FOUND THEN
        error_message := 'This Vendor Fee Plan does not exist any more.';
    END IF;
END
$$;

-- The default plan goes only when it is the domain's last one.
CREATE FUNCTION pl_delete_bfp(ibfp_id integer, OUT error_message varchar)
LANGUAGE plpgsql AS $$
DECLARE
    ref record;
    plan pl_bfp;
BEGIN
    PERFORM pl_require_admin('delete a fee plan');
    SELECT * INTO plan FROM pl_bfp WHERE id = ibfp_id;
    IF plan.id IS NULL THEN
        error_message := 'This Buyer Fee Plan does not exist any more.';
        RETURN;
    END IF;
    FOR ref IN SELECT * FROM pl_bfp_references(ibfp_id) LOOP
        error_message := CASE WHEN ref.what = 'Buyer Companies'
                              THEN 'You cannot DELETE this Buyer Fee Plan. It assigned to several Buyer Companies!!!'
                              ELSE format('You cannot DELETE this Buyer Fee Plan. It is assigned on %s!!!', ref.what) END;
        RETURN;
    END LOOP;
    IF nvl(plan.isdefault, 0) <> 0
       AND EXISTS (SELECT 1 FROM pl_bfp WHERE buyer_domain_id = plan.buyer_domain_id AND id <> plan.id) THEN
        error_message := 'You cannot DELETE DEFAULT Buyer Fee Plan!!!';
        RETURN;
    END IF;
    DELETE FROM pl_bfp_fee_calc WHERE bfp_fee_id IN (SELECT id FROM pl_bfp_fee WHERE bfp_id = ibfp_id);
    DELETE FROM pl_bfp_fee WHERE bfp_id = ibfp_id;
    DELETE FROM pl_bfp_charge WHERE bfp_id = ibfp_id;
    DELETE FROM pl_bfp WHERE id = ibfp_id;
END
$$;

-- A new buyer plan of the session's buyer domain with its five fees, all unused: the domain's
-- first plan is "DFLT" and the default, later ones "NEW".
CREATE FUNCTION pl_add_bfp(OUT new_id integer)
LANGUAGE plpgsql AS $$
DECLARE
    domain integer := session_buyer_domain_id();
    first boolean;
BEGIN
    PERFORM pl_require_admin('add a fee plan');
    LOCK TABLE pl_bfp IN SHARE ROW EXCLUSIVE MODE; -- two first plans would both be "DFLT"
    first := NOT EXISTS (SELECT 1 FROM pl_bfp WHERE buyer_domain_id = domain);
    INSERT INTO pl_bfp (buyer_domain_id, plan_code, isdefault)
    VALUES (domain, CASE WHEN first THEN 'DFLT' ELSE 'NEW' END, CASE WHEN first THEN 1 ELSE 0 END)
    RETURNING id INTO new_id;
    INSERT INTO pl_bfp_fee (bfp_id, fee_name, not_calculated)
    SELECT new_id, f.name, 1
    FROM unnest(ARRAY['Storage Fee', 'Late Fee', 'Misc Fee', 'Gate Fee', 'Load Fee']) WITH ORDINALITY AS f (name, n)
    ORDER BY f.n;
END
$$;

-- Every company type gets its row for the session's pool; existing rows stay as they are.
CREATE FUNCTION pl_add_company_types(OUT added integer)
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pl_require_admin('add company types');
    INSERT INTO pl_company_type_fp (pool_id, type_id)
    SELECT session_pool_id(), CT.id FROM pl_company_type CT
    ON CONFLICT (pool_id, type_id) DO NOTHING;
    GET DIAGNOSTICS added = ROW_COUNT;
END
$$;

-- ---- Copying vendor plans ----

-- The vendor domain a plan belongs to (global plans carry minus the domain id).
CREATE FUNCTION pl_vfp_domain(ivfp_id integer) RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN V.vendor_id < 0 THEN -V.vendor_id ELSE C.domain_id END
    FROM quendrix.pl_vfp V LEFT JOIN quendrix.pl_company C ON C.id = V.vendor_id
    WHERE V.id = ivfp_id
$$;

CREATE FUNCTION pl_check_company_type(atype integer) RETURNS void
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF atype IS NULL OR atype < 0 THEN
        RAISE EXCEPTION 'The company type must be a whole number of 0 or more (0 for all vendors)'
            USING ERRCODE = 'invalid_parameter_value';
    END IF;
END
$$;

-- The vendor companies of a domain, of one company type or (0) of every type.
CREATE FUNCTION pl_domain_vendors(idomain integer, atype integer) RETURNS SETOF integer
LANGUAGE sql STABLE AS $$
    SELECT C.id FROM quendrix.pl_company C
    WHERE C.domain_id = idomain AND nvl(C.is_vendor, 1) <> 0 AND (atype = 0 OR C.company_type_id = atype)
    ORDER BY C.id
$$;

-- Appends the charges of one plan (with their calculation rows) to each of the target plans,
-- set by set: the new charge ids are drawn first, so each copy's rows find their charge.
CREATE FUNCTION pl_copy_vfp_charges(isource integer, itargets integer[]) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    m_plan integer[];
    m_source integer[];
    m_new integer[];
BEGIN
    SELECT array_agg(t.plan), array_agg(C.id), array_agg(nextval('seq_pl_vfp_charge')::integer)
    INTO m_plan, m_source, m_new
    FROM unnest(itargets) AS t (plan) CROSS JOIN pl_vfp_charge C
    WHERE C.vfp_id = isource;
    IF m_plan IS NULL THEN
        RETURN;
    END IF;
    INSERT INTO pl_vfp_charge (id, vfp_id, fp_charge_id, formula_type, event_trigger, chargename, chargeamt, charge_comment,
                               not_allowed_flag, blocked_flag, estimated_charge, show_zero, event_code, buyback_program,
                               simple_use_tow_amount, simple_amt, simple_mindollar, simple_maxdollar, simple_dollarpct,
                               simple_date1name, simple_date2name, towout_plan_id, simple_exemptifprepaid,
                               simple_storage_step, ar_charge, performance_flag)
    SELECT m.new_id, m.plan, ch.fp_charge_id, ch.formula_type, ch.event_trigger, ch.chargename, ch.chargeamt, ch.charge_comment,
           ch.not_allowed_flag, ch.blocked_flag, ch.estimated_charge, ch.show_zero, ch.event_code, ch.buyback_program,
           ch.simple_use_tow_amount, ch.simple_amt, ch.simple_mindollar, ch.simple_maxdollar, ch.simple_dollarpct,
           ch.simple_date1name, ch.simple_date2name, ch.towout_plan_id, ch.simple_exemptifprepaid,
           ch.simple_storage_step, ch.ar_charge, ch.performance_flag
    FROM unnest(m_plan, m_source, m_new) AS m (plan, source, new_id)
    JOIN pl_vfp_charge ch ON ch.id = m.source;
    INSERT INTO pl_vfp_charge_calc (vfp_charge_id, fee, feetype, maxbid, startingbid, saleline_id, yard_id, statecode,
                                    titlecode, nicb_type, free_days, additional_feeperday)
    SELECT m.new_id, K.fee, K.feetype, K.maxbid, K.startingbid, K.saleline_id, K.yard_id, K.statecode, K.titlecode, K.nicb_type,
           K.free_days, K.additional_feeperday
    FROM unnest(m_source, m_new) AS m (source, new_id)
    JOIN pl_vfp_charge_calc K ON K.vfp_charge_id = m.source
    ORDER BY m.new_id, K.id;
END
$$;

-- Makes a plan of each target vendor the same as the source plan: its criteria, charges and tow
-- rows, and its offices where the target is the source's own vendor (offices are a vendor's
-- own). A target plan that is null is made new; an existing one has its charges and tow rows
-- replaced and keeps its id, so vehicles and levels that use it keep it. Returns the target
-- plans' ids in the order of the targets.
CREATE FUNCTION pl_copy_vfp(isource integer, ivendors integer[], iplans integer[]) RETURNS integer[]
LANGUAGE plpgsql AS $$
DECLARE
    src pl_vfp;
    plans integer[];
    vendors integer[];
    made boolean[];
BEGIN
    SELECT * INTO src FROM pl_vfp WHERE id = isource;
    SELECT array_agg(coalesce(t.plan, nextval('seq_pl_vfp')::integer) ORDER BY t.n), array_agg(t.vendor ORDER BY t.n),
           array_agg(t.plan IS NULL ORDER BY t.n)
    INTO plans, vendors, made
    FROM unnest(ivendors, iplans) WITH ORDINALITY AS t (vendor, plan, n);
    IF plans IS NULL THEN
        RETURN ARRAY[]::integer[];
    END IF;
    INSERT INTO pl_vfp (id, vendor_id)
    SELECT t.plan, t.vendor FROM unnest(plans, vendors, made) AS t (plan, vendor, made) WHERE t.made;
    DELETE FROM pl_vfp_charge WHERE vfp_id = ANY (iplans);
    DELETE FROM pl_vfp_tow_detail WHERE vfp_id = ANY (iplans);
    UPDATE pl_vfp SET fp_id = src.fp_id, tow_plan_id = src.tow_plan_id, matching_order = src.matching_order,
        active = src.active, startdate = src.startdate, enddate = src.enddate, plan_code = src.plan_code,
        plan_name = src.plan_name, plan_charge_notes = src.plan_charge_notes, agemin = src.agemin, agemax = src.agemax,
        acvmin = src.acvmin, acvmax = src.acvmax, instate_list = src.instate_list, notinstate_list = src.notinstate_list,
        nicb_list = src.nicb_list, not_vehicle_flag = src.not_vehicle_flag, only_manual = src.only_manual,
        dpv_suggest_flag = src.dpv_suggest_flag, dpv_suggest_event = src.dpv_suggest_event, dpv_style = src.dpv_style,
        dpv_amt = src.dpv_amt, vfp_comments = src.vfp_comments
    WHERE id = ANY (plans);
    PERFORM pl_copy_vfp_charges(isource, plans);
    INSERT INTO pl_vfp_tow_detail (vfp_id, statecode, county, zip, fee, destination_location_id)
    SELECT t.plan, D.statecode, D.county, D.zip, D.fee, D.destination_location_id
    FROM unnest(plans) AS t (plan) CROSS JOIN pl_vfp_tow_detail D
    WHERE D.vfp_id = isource
    ORDER BY t.plan, D.id;
    INSERT INTO pl_vfp_office (vfp_id, office_id)
    SELECT t.plan, O.office_id
    FROM unnest(plans, vendors) AS t (plan, vendor) JOIN pl_vfp_office O ON O.vfp_id = isource AND O.office_id IS NOT NULL
    WHERE t.vendor = src.vendor_id AND t.plan <> isource
    ORDER BY t.plan, O.id;
    RETURN plans;
END
$$;

-- A plan of the session's vendor domain, or an error.
CREATE FUNCTION pl_visible_vfp(ivfp_id integer) RETURNS pl_vfp
LANGUAGE plpgsql STABLE AS $$
DECLARE
    plan pl_vfp;
BEGIN
    SELECT * INTO plan FROM pl_vfp WHERE id = ivfp_id;
    IF plan.id IS NULL OR pl_vfp_domain(ivfp_id) IS DISTINCT FROM session_vendor_domain_id() THEN
        RAISE EXCEPTION 'There is no Vendor Fee Plan with ID %', ivfp_id USING ERRCODE = 'no_data_found';
    END IF;
    RETURN plan;
END
$$;

-- Copies the plan to every vendor of its domain (of one company type, or 0 for all): a vendor's
-- plan with the same code is replaced, a vendor without one gets a new plan. The plan's own
-- vendor is left alone.
CREATE FUNCTION usp_pl_copy_vfp_to_all(aid integer, atype integer, OUT result integer)
LANGUAGE plpgsql AS $$
DECLARE
    src pl_vfp;
    vendors integer[];
    plans integer[];
BEGIN
    PERFORM pl_require_admin('copy a fee plan to all vendors');
    PERFORM pl_check_company_type(atype);
    src := pl_visible_vfp(aid);
    SELECT array_agg(V.vendor ORDER BY V.vendor, P.id), array_agg(P.id ORDER BY V.vendor, P.id)
    INTO vendors, plans
    FROM pl_domain_vendors(pl_vfp_domain(aid), atype) AS V (vendor)
    LEFT JOIN pl_vfp P ON P.vendor_id = V.vendor AND upper(P.plan_code) = upper(src.plan_code)
    WHERE V.vendor IS DISTINCT FROM src.vendor_id;
    result := coalesce(cardinality(pl_copy_vfp(aid, vendors, plans)), 0);
END
$$;

-- Replaces, at every vendor (of the type) that has a plan with the given code, that plan by a
-- copy of this one (which brings this plan's code).
CREATE FUNCTION usp_pl_copy_vfp_to_all_code(aid integer, aoldcode varchar, atype integer, OUT result integer)
LANGUAGE plpgsql AS $$
DECLARE
    vendors integer[];
    plans integer[];
BEGIN
    PERFORM pl_require_admin('copy a fee plan to all vendors');
    PERFORM pl_check_company_type(atype);
    IF btrim(coalesce(aoldcode, '')) = '' THEN
        RAISE EXCEPTION 'The VFP code must not be empty' USING ERRCODE = 'invalid_parameter_value';
    END IF;
    PERFORM pl_visible_vfp(aid);
    SELECT array_agg(V.vendor_id ORDER BY V.id), array_agg(V.id ORDER BY V.id) INTO vendors, plans
    FROM pl_vfp V
    WHERE V.vendor_id IN (SELECT pl_domain_vendors(pl_vfp_domain(aid), atype))
      AND upper(V.plan_code) = upper(btrim(aoldcode)) AND V.id <> aid;
    result := coalesce(cardinality(pl_copy_vfp(aid, vendors, plans)), 0);
END
$$;

-- Adds the charges of another plan of the domain to this plan.
CREATE FUNCTION usp_pl_copy_vfp_from(asourse_id integer, adest_id integer, OUT result integer)
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pl_require_admin('copy fee plan charges');
    PERFORM pl_visible_vfp(asourse_id);
    PERFORM pl_visible_vfp(adest_id);
    IF asourse_id = adest_id THEN
        RAISE EXCEPTION 'A plan cannot copy its own charges' USING ERRCODE = 'invalid_parameter_value';
    END IF;
    PERFORM pl_copy_vfp_charges(asourse_id, ARRAY[adest_id]);
    SELECT count(*) INTO result FROM pl_vfp_charge WHERE vfp_id = asourse_id;
END
$$;

-- Every plan of the source vendor (the pool's vendor model) added to the target vendor as new plans.
CREATE FUNCTION usp_pl_copy_vfp_to_one(asid integer, adid integer, OUT result integer)
LANGUAGE plpgsql AS $$
DECLARE
    plan integer;
    domain integer := session_vendor_domain_id();
BEGIN
    PERFORM pl_require_admin('copy fee plans between vendors');
    IF asid = adid THEN
        RAISE EXCEPTION 'The vendor is the model vendor itself' USING ERRCODE = 'invalid_parameter_value';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pl_company WHERE id = asid AND domain_id = domain)
       OR NOT EXISTS (SELECT 1 FROM pl_company WHERE id = adid AND domain_id = domain) THEN
        RAISE EXCEPTION 'Both vendors must be companies of the vendor domain' USING ERRCODE = 'no_data_found';
    END IF;
    result := 0;
    FOR plan IN SELECT id FROM pl_vfp WHERE vendor_id = asid ORDER BY id LOOP
        PERFORM pl_copy_vfp(plan, ARRAY[adid], ARRAY[NULL::integer]);
        result := result + 1;
    END LOOP;
END
$$;

-- The plans that share this plan's code: its own and those of the domain's vendors of the type.
CREATE FUNCTION pl_vfps_with_code_of(aid integer, atype integer) RETURNS SETOF integer
LANGUAGE sql STABLE AS $$
    SELECT V.id FROM quendrix.pl_vfp V, quendrix.pl_vfp S
    WHERE S.id = aid AND upper(V.plan_code) = upper(S.plan_code)
      AND (V.id = aid OR V.vendor_id IN (SELECT quendrix.pl_domain_vendors(quendrix.pl_vfp_domain(aid), atype)))
$$;

CREATE FUNCTION usp_pl_rename_vfp_for_all(aid integer, anewcode varchar, atype integer, OUT result integer)
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pl_require_admin('rename a fee plan for all vendors');
    PERFORM pl_check_company_type(atype);
    IF btrim(coalesce(anewcode, '')) = '' THEN
        RAISE EXCEPTION 'The new VFP code must not be empty' USING ERRCODE = 'invalid_parameter_value';
    END IF;
    PERFORM pl_visible_vfp(aid);
    UPDATE pl_vfp SET plan_code = btrim(anewcode) WHERE id IN (SELECT pl_vfps_with_code_of(aid, atype));
    GET DIAGNOSTICS result = ROW_COUNT;
END
$$;

CREATE FUNCTION usp_pl_deactivate_vfp_for_all(aid integer, atype integer, OUT result integer)
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pl_require_admin('deactivate a fee plan for all vendors');
    PERFORM pl_check_company_type(atype);
    PERFORM pl_visible_vfp(aid);
    UPDATE pl_vfp SET active = 0 WHERE id IN (SELECT pl_vfps_with_code_of(aid, atype));
    GET DIAGNOSTICS result = ROW_COUNT;
END
$$;
