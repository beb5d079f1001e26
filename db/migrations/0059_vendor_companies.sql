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
-- View quendrix.v_pl_vendors: its current text is db/routines/quendrix/v_pl_vendors.sql
-- View quendrix.vw_pl_company_vendor: its current text is db/routines/quendrix/vw_pl_company_vendor.sql
-- View quendrix.vw_pl_vendor_orgbox: its current text is db/routines/quendrix/vw_pl_vendor_orgbox.sql
-- View quendrix.vw_pl_orgbox_parent_child: its current text is db/routines/quendrix/vw_pl_orgbox_parent_child.sql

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
-- Routine quendrix.pl_get_next_company_code: its current text is db/routines/quendrix/pl_get_next_company_code.sql
-- Routine quendrix.pl_copy_adjuster: its current text is db/routines/quendrix/pl_copy_adjuster.sql
-- Routine quendrix.pl_move_references: its current text is db/routines/quendrix/pl_move_references.sql
-- Routine quendrix.pl_session_sees_orgbox: its current text is db/routines/quendrix/pl_session_sees_orgbox.sql
-- Routine quendrix.usp_pl_combine_orgboxes: its current text is db/routines/quendrix/usp_pl_combine_orgboxes.sql
-- Routine quendrix.usp_pl_combine_vendors: its current text is db/routines/quendrix/usp_pl_combine_vendors.sql
-- Routine quendrix.pl_set_pool_vendor: its current text is db/routines/quendrix/pl_set_pool_vendor.sql
