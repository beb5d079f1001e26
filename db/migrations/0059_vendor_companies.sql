-- Vendor companies: their payment and fee-plan settings, banks and locations, the settings of
-- their organisation entities and the reports-to structure between them, company numbers that
-- stay unique however many workstations ask at once, copies and combines of entities and of
-- vendors, and the pool's group vendors, set through one guarded routine.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- ---- Company columns ------------------------------------------------------------------------
ALTER TABLE pl_company
    ADD COLUMN IF NOT EXISTS address2 varchar(100),
    ADD COLUMN IF NOT EXISTS country varchar(50),
    ADD COLUMN IF NOT EXISTS dealer_license varchar(50),
    ADD COLUMN IF NOT EXISTS dealer_expiration_date timestamp,
    ADD COLUMN IF NOT EXISTS sales_tax_number varchar(50),
    ADD COLUMN IF NOT EXISTS owners_name varchar(100),
    ADD COLUMN IF NOT EXISTS federal_tax_id varchar(16),
    ADD COLUMN IF NOT EXISTS show_name_on_sticker integer,
    ADD COLUMN IF NOT EXISTS require_final_title_approval integer,
    ADD COLUMN IF NOT EXISTS require_policy_number integer,
    ADD COLUMN IF NOT EXISTS require_acv integer,
    ADD COLUMN IF NOT EXISTS logins_expire_after integer,
    ADD COLUMN IF NOT EXISTS paid_sale_amount_hide_charges integer,
    ADD COLUMN IF NOT EXISTS fl_deduct_vendor_ar_charges integer,
    ADD COLUMN IF NOT EXISTS fl_deduct_buyer_ar_charges integer,
    ADD COLUMN IF NOT EXISTS charges_notes varchar(2000),
    ADD COLUMN IF NOT EXISTS vfp_id integer,
    ADD COLUMN IF NOT EXISTS non_vehicle_vfp_id integer,
    ADD COLUMN IF NOT EXISTS vendor_fee_schedule_id integer,
    ADD COLUMN IF NOT EXISTS vendor_non_fee_schedule_id integer,
    ADD COLUMN IF NOT EXISTS fl_move_charges_to_ar integer,
    ADD COLUMN IF NOT EXISTS vendor_event_group_id integer;

-- ---- Entity columns -------------------------------------------------------------------------
-- default_office: the office a representative files under by default (one it reports to).
-- can_see_everything: what a web login sees (0 its own vehicles, 1 all, 2 its default office's,
-- 3 its offices'); can_run_reports 0 none, 9 all. allowed_yard_ids: comma list of yard ids.
ALTER TABLE pl_orgbox
    ADD COLUMN IF NOT EXISTS default_office integer REFERENCES pl_orgbox (id) ON DELETE SET NULL,
    ADD COLUMN IF NOT EXISTS attn_name varchar(100),
    ADD COLUMN IF NOT EXISTS can_see_everything integer,
    ADD COLUMN IF NOT EXISTS can_run_reports integer,
    ADD COLUMN IF NOT EXISTS can_approve_titles integer,
    ADD COLUMN IF NOT EXISTS interchange_id varchar(50),
    ADD COLUMN IF NOT EXISTS vfp_id integer,
    ADD COLUMN IF NOT EXISTS default_vfp_id integer,
    ADD COLUMN IF NOT EXISTS non_vehicle_vfp_id integer,
    ADD COLUMN IF NOT EXISTS allowed_yard_ids varchar(1000);

-- Which types an entity may report to (a comma list of type ids), which it may manage, and the
-- vendor-side types in the order the structure lists them.
ALTER TABLE pl_orgbox_type ALTER COLUMN can_report TYPE varchar(100) USING can_report::varchar;
ALTER TABLE pl_orgbox_type ALTER COLUMN can_manage TYPE varchar(100) USING can_manage::varchar;
UPDATE pl_orgbox_type t SET can_report = v.can_report, can_manage = v.can_manage, is_vendor_orgbox = v.vendor_order
FROM (VALUES
    (1, '2,7,5', '3,5', 1),
    (2, '7', '1,3,5', 2),
    (7, '', '1,2,3,5', 3),
    (5, '1,2,7', '3', 4),
    (3, '1,5,2,7', '', 5),
    (4, '1,2,3,5,7', '', 6)
) AS v (id, can_report, can_manage, vendor_order)
WHERE t.id = v.id;

-- ---- Banks and locations of a company -------------------------------------------------------
CREATE SEQUENCE seq_pl_company_bank;
CREATE TABLE pl_company_bank (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_company_bank'),
    company_id integer NOT NULL REFERENCES pl_company (id),
    bank_name varchar(100),
    bank_address varchar(100),
    bank_city varchar(50),
    bank_state varchar(2),
    bank_zip varchar(10),
    bank_notes varchar(1000),
    bank_route_num varchar(20),
    bank_account_num varchar(30),
    bank_phone varchar(20),
    bank_fax varchar(20),
    is_default integer NOT NULL DEFAULT 0
);
CREATE INDEX pl_company_bank_company_ix ON pl_company_bank (company_id);

-- type: DELIVERY or PICKUP; default_address = 1 marks a default location.
CREATE SEQUENCE seq_pl_company_shipto;
CREATE TABLE pl_company_shipto (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_company_shipto'),
    company_id integer NOT NULL REFERENCES pl_company (id),
    type varchar(20) DEFAULT 'DELIVERY',
    delivery_name varchar(100),
    delivery_address varchar(100),
    delivery_address2 varchar(100),
    delivery_city varchar(50),
    delivery_county varchar(50),
    delivery_state varchar(2),
    delivery_zip varchar(10),
    delivery_country varchar(50),
    default_notes varchar(1000),
    default_address integer NOT NULL DEFAULT 0,
    delivery_fee numeric(12, 2)
);
CREATE INDEX pl_company_shipto_company_ix ON pl_company_shipto (company_id);

-- The virtual-bidding login of an entity; the client only switches it on and off.
CREATE SEQUENCE seq_vb_billing_item;
CREATE TABLE vb_billing_item (
    id integer PRIMARY KEY DEFAULT nextval('seq_vb_billing_item'),
    billing_id integer,
    pl_orgbox_id integer NOT NULL REFERENCES pl_orgbox (id) ON DELETE CASCADE,
    enabled integer NOT NULL DEFAULT 0,
    pl_alias_id integer
);
CREATE INDEX vb_billing_item_orgbox_ix ON vb_billing_item (pl_orgbox_id);

-- What hangs on a company or an entity is shared by the pools of its domain, like the company.
SELECT public.restrict_to_pool('pl_company_bank', 'EXISTS (SELECT 1 FROM quendrix.pl_company p WHERE p.id = company_id)');
SELECT public.restrict_to_pool('pl_company_shipto', 'EXISTS (SELECT 1 FROM quendrix.pl_company p WHERE p.id = company_id)');
SELECT public.restrict_to_pool('vb_billing_item', 'EXISTS (SELECT 1 FROM quendrix.pl_orgbox p WHERE p.id = pl_orgbox_id)');
SELECT public.declare_owner('pl_company_bank', 'domain');
SELECT public.declare_owner('pl_company_shipto', 'domain');
SELECT public.declare_owner('vb_billing_item', 'domain');

-- Changes of entities and of their reports-to links go to the change history as companies' do.
CREATE TRIGGER pl_orgbox_translog AFTER INSERT OR UPDATE OR DELETE ON pl_orgbox
    FOR EACH ROW EXECUTE FUNCTION translog_row();

-- The web logins entities share. The badges-and-logins work owns this table; a schema without it
-- yet gets the columns the vendor lists read (a login name per entity).
DO $$
BEGIN
    IF to_regclass('quendrix.pl_login_info') IS NULL THEN
        CREATE SEQUENCE quendrix.seq_pl_login_info;
        CREATE TABLE quendrix.pl_login_info (
            id integer PRIMARY KEY DEFAULT nextval('quendrix.seq_pl_login_info'),
            login_name varchar(100)
        );
        PERFORM public.restrict_to_pool('quendrix.pl_login_info',
                                        'EXISTS (SELECT 1 FROM quendrix.pl_orgbox o WHERE o.login_info_id = pl_login_info.id)');
        PERFORM public.declare_owner('quendrix.pl_login_info', 'domain');
    END IF;
END
$$;

-- ---- Views ----------------------------------------------------------------------------------
-- The vendor list: the company with the names of its type and payment settings.
CREATE VIEW v_pl_vendors WITH (security_invoker = true) AS
SELECT c.*,
       t.name AS vendor_type,
       decode(c.vendor_check_grouping, 0, 'One Proceeds Vehicle - One Check/EFT',
              1, 'All Proceeds Vehicles For One Payee - One Check/EFT',
              2, 'All Vehicles For One Payee - One Net Check/EFT') AS vendor_check_grouping_name,
       decode(c.adv_vendor_pay_type, 0, 'X days after sale date', 1, 'X days after sale date, if buyer paid',
              2, 'X days after buyer paid date') AS adv_vendor_pay_type_name
FROM pl_company c
LEFT JOIN pl_company_type t ON t.id = c.company_type_id
WHERE nvl(c.is_vendor, 1) <> 0;

CREATE OR REPLACE VIEW vw_pl_company_vendor WITH (security_invoker = true) AS
SELECT c.id, c.name, c.code, c.domain_id, c.active, c.city, c.state
FROM pl_company c
WHERE nvl(c.is_vendor, 1) <> 0;

CREATE OR REPLACE VIEW vw_pl_vendor_orgbox WITH (security_invoker = true) AS
SELECT o.id, o.type, o.name, o.address1, o.address2, o.city, o.state, o.zip, o.phone, o.fax, o.email,
       o.active, c.code AS num, c.id AS company_id, c.name AS company_name, c.domain_id, c.id AS vendor_id
FROM pl_orgbox o
JOIN pl_company c ON c.id = o.company_id
WHERE nvl(c.is_vendor, 1) <> 0;

-- Reports-to links with both ends.
CREATE VIEW vw_pl_orgbox_parent_child WITH (security_invoker = true) AS
SELECT r.parent_orgbox_id, r.child_orgbox_id, p.name AS parent_name, p.type AS parent_type, p.active AS parent_active,
       c.name AS child_name, c.type AS child_type, c.active AS child_active, c.company_id
FROM pl_orgbox_relationship r
JOIN pl_orgbox p ON p.id = r.parent_orgbox_id
JOIN pl_orgbox c ON c.id = r.child_orgbox_id;

-- ---- Company numbers ------------------------------------------------------------------------
-- The last number given per domain. The row lock of the update makes callers wait for each
-- other, so no two get the same number even before either company is stored. Only the routine
-- below touches it.
CREATE TABLE pl_company_code_counter (
    domain_id integer PRIMARY KEY REFERENCES pl_domain (id),
    last_code bigint NOT NULL
);
REVOKE ALL ON pl_company_code_counter FROM zelto_user, zelto_admin;
SELECT public.declare_owner('pl_company_code_counter', 'server');

-- The next free numeric code of a domain the session belongs to (any domain for the server's
-- own connections, which have no session pool).
CREATE FUNCTION pl_get_next_company_code(domain_id integer, OUT result varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    dom constant integer := pl_get_next_company_code.domain_id;
    used bigint;
    next bigint;
BEGIN
    -- A pool without a buyer domain has a NULL in its list: only a true match counts.
    IF quendrix.session_pool_id() IS NOT NULL AND NOT coalesce(dom = ANY (quendrix.session_domain_ids()), false) THEN
        RAISE EXCEPTION 'The domain % is not one of the session''s', dom USING ERRCODE = 'insufficient_privilege';
    END IF;
    SELECT coalesce(max(c.code::bigint), 0) INTO used
    FROM pl_company c WHERE c.domain_id = dom AND c.code ~ '^[0-9]{1,15}$';
    INSERT INTO pl_company_code_counter AS k (domain_id, last_code) VALUES (dom, used + 1)
    ON CONFLICT ON CONSTRAINT pl_company_code_counter_pkey
    DO UPDATE SET last_code = greatest(k.last_code, used) + 1
    RETURNING k.last_code INTO next;
    result := next::varchar;
END
$$;
REVOKE ALL ON FUNCTION pl_get_next_company_code(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_get_next_company_code(integer) TO zelto_user, zelto_admin;

-- ---- Copies and combines --------------------------------------------------------------------
-- A copy of an entity under a new name, reporting to the same parents; no web login goes with
-- it. Runs with the session's rights, so only entities the session sees are copied.
CREATE FUNCTION pl_copy_adjuster(source_id integer, target_name varchar, OUT new_adjuster_id integer)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    src pl_orgbox;
    copy pl_orgbox;
BEGIN
    SELECT * INTO src FROM pl_orgbox WHERE id = source_id;
    IF src.id IS NULL OR btrim(coalesce(target_name, '')) = '' THEN
        RAISE EXCEPTION 'New Representative Name is Empty.';
    END IF;
    new_adjuster_id := nextval('seq_pl_orgbox');
    copy := jsonb_populate_record(src, jsonb_build_object('id', new_adjuster_id, 'name', btrim(target_name),
                                                          'login_info_id', NULL, 'date_created', sysdate()));
    INSERT INTO pl_orgbox SELECT copy.*;
    INSERT INTO pl_orgbox_relationship (parent_orgbox_id, child_orgbox_id)
    SELECT r.parent_orgbox_id, new_adjuster_id FROM pl_orgbox_relationship r WHERE r.child_orgbox_id = source_id;
END
$$;
REVOKE ALL ON FUNCTION pl_copy_adjuster(integer, varchar) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_copy_adjuster(integer, varchar) TO zelto_user, zelto_admin;

-- Points every foreign key to tbl (its id) that holds old_id at new_id, in every table.
CREATE FUNCTION pl_move_references(tbl regclass, old_id integer, new_id integer) RETURNS void
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    fk record;
BEGIN
    FOR fk IN
        SELECT c.conrelid::regclass AS child, a.attname AS col
        FROM pg_constraint c
        JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1]
        WHERE c.contype = 'f' AND c.confrelid = tbl AND array_length(c.conkey, 1) = 1
    LOOP
        EXECUTE format('UPDATE %s SET %I = $1 WHERE %I = $2', fk.child, fk.col, fk.col) USING new_id, old_id;
    END LOOP;
END
$$;
REVOKE ALL ON FUNCTION pl_move_references(regclass, integer, integer) FROM PUBLIC;

-- Whether the session may combine this entity (one of its domains; any for the server).
CREATE FUNCTION pl_session_sees_orgbox(ioid integer) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = quendrix, pg_catalog, pg_temp
AS $$
    SELECT EXISTS (SELECT 1 FROM quendrix.pl_orgbox o JOIN quendrix.pl_company c ON c.id = o.company_id
                   WHERE o.id = ioid
                     AND (quendrix.session_pool_id() IS NULL OR c.domain_id = ANY (quendrix.session_domain_ids())))
$$;
REVOKE ALL ON FUNCTION pl_session_sees_orgbox(integer) FROM PUBLIC;

-- Merges one entity into another of the same company: everything that named the removed one
-- (vehicles of every pool of the domain, reports-to links, comments, badges, fee-plan offices)
-- names the kept one, and the removed row goes. One transaction: all of it or nothing.
CREATE FUNCTION usp_pl_combine_orgboxes(keep_orgbox_id integer, remove_orgbox_id integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    keep constant integer := usp_pl_combine_orgboxes.keep_orgbox_id;
    gone constant integer := usp_pl_combine_orgboxes.remove_orgbox_id;
BEGIN
    IF keep = gone THEN
        RAISE EXCEPTION 'You cannot combine Orgbox with itself!!!';
    END IF;
    IF NOT pl_session_sees_orgbox(keep) OR NOT pl_session_sees_orgbox(gone) THEN
        RAISE EXCEPTION 'No such entity' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF (SELECT company_id FROM pl_orgbox WHERE id = keep) <> (SELECT company_id FROM pl_orgbox WHERE id = gone) THEN
        RAISE EXCEPTION 'You cannot combine entities of different companies!!!';
    END IF;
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
REVOKE ALL ON FUNCTION usp_pl_combine_orgboxes(integer, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION usp_pl_combine_orgboxes(integer, integer) TO zelto_user, zelto_admin;

-- Merges one vendor company into another of the same domain: its entities, banks, locations,
-- comments, fee plans and every other reference move to the kept company, the pool settings
-- that named it name the kept one, and the merged company's row goes.
CREATE FUNCTION usp_pl_combine_vendors(new_vendor_id integer, old_vendor_id integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    keep constant integer := usp_pl_combine_vendors.new_vendor_id;
    gone constant integer := usp_pl_combine_vendors.old_vendor_id;
    keep_domain integer;
    gone_domain integer;
BEGIN
    IF keep = gone THEN
        RAISE EXCEPTION 'You cannot combine Vendor with itself!!!';
    END IF;
    SELECT domain_id INTO keep_domain FROM pl_company WHERE id = keep;
    SELECT domain_id INTO gone_domain FROM pl_company WHERE id = gone;
    IF keep_domain IS NULL OR gone_domain IS NULL OR keep_domain <> gone_domain
       OR (session_pool_id() IS NOT NULL AND NOT coalesce(keep_domain = ANY (session_domain_ids()), false)) THEN
        RAISE EXCEPTION 'No such vendor' USING ERRCODE = 'insufficient_privilege';
    END IF;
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
REVOKE ALL ON FUNCTION usp_pl_combine_vendors(integer, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION usp_pl_combine_vendors(integer, integer) TO zelto_user, zelto_admin;

-- ---- The pool's group vendors ---------------------------------------------------------------
-- Makes a vendor of the session's vendor domain the pool's dealer, individual or non-auto
-- group vendor, or its fee-plan model. Only the pool's administrators may; a refusal comes back
-- as text in sresult (empty when done).
CREATE FUNCTION pl_set_pool_vendor(ikind varchar, ivendor_id integer, OUT sresult varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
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
$$;
REVOKE ALL ON FUNCTION pl_set_pool_vendor(varchar, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_set_pool_vendor(varchar, integer) TO zelto_user, zelto_admin;
