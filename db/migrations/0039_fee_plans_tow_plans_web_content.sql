-- What a sale and a vehicle are priced with: seller fee schedules and buyer auto fees beside the
-- buyer fee schedules, the vendor domain's fee plans (named charge lists) with the vendor and
-- buyer fee plans built on them, the tow plans vendors are charged by and the tow agreements the
-- pool pays tow companies by, and the texts of the public web site. All of it is configuration:
-- every session reads its own, only the administrator tier writes.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine public.put_report_sql: its current text is db/routines/public/put_report_sql.sql
-- Routine quendrix.session_vendor_domain_id: its current text is db/routines/quendrix/session_vendor_domain_id.sql
-- Routine quendrix.session_buyer_domain_id: its current text is db/routines/quendrix/session_buyer_domain_id.sql

-- Seller fee schedules: brackets as the buyer fee schedules have them.
CREATE SEQUENCE seq_pl_vendor_fee_schedule;
CREATE TABLE pl_vendor_fee_schedule (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_vendor_fee_schedule'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    name varchar(100) NOT NULL
);
CREATE INDEX pl_vendor_fee_schedule_pool_ix ON pl_vendor_fee_schedule (pool_id);

CREATE SEQUENCE seq_pl_vendor_sch_details;
CREATE TABLE pl_vendor_fee_schedule_details (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_vendor_sch_details'),
    schedule_id integer NOT NULL REFERENCES pl_vendor_fee_schedule (id) ON DELETE CASCADE,
    min_amount numeric(12, 2) NOT NULL DEFAULT 0,
    max_amount numeric(12, 2),
    fee numeric(12, 3) NOT NULL DEFAULT 0,
    CHECK (max_amount IS NULL OR max_amount >= min_amount)
);
CREATE INDEX pl_vendor_fee_schedule_details_ix ON pl_vendor_fee_schedule_details (schedule_id, min_amount);

-- A schedule that a sale line still uses cannot go.
ALTER TABLE pl_sale_line
    ADD CONSTRAINT pl_sale_line_vendor_schedule_fk FOREIGN KEY (vendor_fee_schedule_id) REFERENCES pl_vendor_fee_schedule (id);

-- Buyer auto fees: the fees a sale adds to a buyer's vehicle and non-vehicle items, and the
-- schedules that override the sale line's.
CREATE SEQUENCE seq_pl_buyer_auto_fee;
CREATE TABLE pl_buyer_auto_fee (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_buyer_auto_fee'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    name varchar(100) NOT NULL,
    auto_draft_fee numeric(12, 2),
    auto_misc_fee numeric(12, 2),
    auto_gate_fee numeric(12, 2),
    auto_load_fee numeric(12, 2),
    auto_title_fee numeric(12, 2),
    buyer_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id),
    internet_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id),
    bc_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id),
    tax_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id),
    auto_non_draft_fee numeric(12, 2),
    auto_non_misc_fee numeric(12, 2),
    auto_non_gate_fee numeric(12, 2),
    auto_non_load_fee numeric(12, 2),
    auto_non_title_fee numeric(12, 2),
    buyer_non_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id),
    internet_non_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id),
    bc_non_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id),
    tax_non_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id)
);
CREATE INDEX pl_buyer_auto_fee_pool_ix ON pl_buyer_auto_fee (pool_id);

-- Fee plans of a vendor domain: the charge catalogue vendor and buyer plans take their charges
-- from. A plan and the charges copied into it are written in one transaction, the charges
-- first: the plan key is checked at commit.
CREATE SEQUENCE seq_pl_fp;
CREATE TABLE pl_fp (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_fp'),
    vendor_domain_id integer NOT NULL REFERENCES pl_domain (id),
    plan_code varchar(6),
    plan_name varchar(30),
    description varchar(128),
    isdefault integer NOT NULL DEFAULT 0
);
CREATE INDEX pl_fp_domain_ix ON pl_fp (vendor_domain_id);

CREATE SEQUENCE seq_pl_fp_charge;
CREATE TABLE pl_fp_charge (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_fp_charge'),
    fp_id integer NOT NULL REFERENCES pl_fp (id) DEFERRABLE INITIALLY DEFERRED,
    groupingname varchar(100),
    chargename varchar(100),
    chargeamt numeric(12, 2),
    reportingcolumn integer,
    income_acct varchar(30),
    cost_acct varchar(30),
    cost_amt numeric(12, 2),
    olddefaultfeeflag integer
);
CREATE INDEX pl_fp_charge_fp_ix ON pl_fp_charge (fp_id);

-- Tow plans: what vendors are charged for towing, by destination yard and pickup area. A plan
-- and the details copied into it are written together, as fee plans are.
CREATE SEQUENCE seq_pl_tow_plan;
CREATE TABLE pl_tow_plan (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_tow_plan'),
    vendor_domain_id integer NOT NULL REFERENCES pl_domain (id),
    towname varchar(30),
    active integer NOT NULL DEFAULT 1
);
CREATE INDEX pl_tow_plan_domain_ix ON pl_tow_plan (vendor_domain_id);

-- An empty state, county or ZIP and a destination of 0 stand for any.
CREATE SEQUENCE seq_pl_tow_plan_detail;
CREATE TABLE pl_tow_plan_detail (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_tow_plan_detail'),
    tow_plan_id integer NOT NULL REFERENCES pl_tow_plan (id) DEFERRABLE INITIALLY DEFERRED,
    fee numeric(12, 2),
    statecode varchar(2),
    county varchar(32),
    zip varchar(10),
    destination_location_id integer
);
CREATE INDEX pl_tow_plan_detail_plan_ix ON pl_tow_plan_detail (tow_plan_id);

-- Tow agreements: what the pool pays tow companies, by destination yard, company and area.
CREATE SEQUENCE seq_pl_tow_agreement;
CREATE TABLE pl_tow_agreement (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_tow_agreement'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    agreementname varchar(30)
);
CREATE INDEX pl_tow_agreement_pool_ix ON pl_tow_agreement (pool_id);

CREATE SEQUENCE seq_pl_tow_agreement_detail;
CREATE TABLE pl_tow_agreement_detail (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_tow_agreement_detail'),
    tow_agreement_id integer NOT NULL REFERENCES pl_tow_agreement (id),
    towerpayment numeric(12, 2),
    ispreferred integer,
    statecode varchar(2),
    county varchar(32),
    zip varchar(10),
    destination_location_id integer,
    tow_company_id integer
);
CREATE INDEX pl_tow_agreement_detail_ix ON pl_tow_agreement_detail (tow_agreement_id);

-- Vendor fee plans: a vendor company's plans (vendor_id its company id) and the domain's global
-- plans (vendor_id minus the vendor domain id).
CREATE SEQUENCE seq_pl_vfp;
CREATE TABLE pl_vfp (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_vfp'),
    fp_id integer REFERENCES pl_fp (id),
    vendor_id integer NOT NULL,
    tow_plan_id integer,
    matching_order integer,
    active integer,
    startdate timestamp(0),
    enddate timestamp(0),
    plan_code varchar(6),
    plan_name varchar(30),
    plan_charge_notes varchar(256),
    agemin integer,
    agemax integer,
    acvmin integer,
    acvmax integer,
    instate_list varchar(256),
    notinstate_list varchar(256),
    nicb_list varchar(512),
    not_vehicle_flag integer,
    only_manual integer,
    dpv_suggest_flag integer,
    dpv_suggest_event varchar(20),
    dpv_style varchar(10),
    dpv_amt numeric(12, 2),
    vfp_comments varchar(1024)
);
CREATE INDEX pl_vfp_vendor_ix ON pl_vfp (vendor_id);
CREATE INDEX pl_vfp_fp_ix ON pl_vfp (fp_id);

CREATE SEQUENCE seq_pl_vfp_charge;
CREATE TABLE pl_vfp_charge (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_vfp_charge'),
    vfp_id integer NOT NULL REFERENCES pl_vfp (id),
    fp_charge_id integer REFERENCES pl_fp_charge (id),
    formula_type varchar(15),
    event_trigger varchar(30),
    chargename varchar(100),
    chargeamt numeric(12, 2),
    charge_comment varchar(30),
    not_allowed_flag integer,
    blocked_flag integer,
    estimated_charge integer,
    show_zero integer,
    event_code varchar(128),
    buyback_program integer,
    simple_use_tow_amount integer,
    simple_amt numeric(12, 4),
    simple_mindollar numeric(12, 2),
    simple_maxdollar numeric(12, 2),
    simple_dollarpct varchar(4),
    simple_date1name varchar(30),
    simple_date2name varchar(30),
    towout_plan_id integer,
    simple_exemptifprepaid integer,
    simple_storage_step varchar(64),
    ar_charge integer,
    performance_flag integer
);
CREATE INDEX pl_vfp_charge_vfp_ix ON pl_vfp_charge (vfp_id);
CREATE INDEX pl_vfp_charge_parent_ix ON pl_vfp_charge (fp_charge_id);

CREATE SEQUENCE seq_pl_vfp_charge_calc;
CREATE TABLE pl_vfp_charge_calc (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_vfp_charge_calc'),
    vfp_charge_id integer NOT NULL REFERENCES pl_vfp_charge (id) ON DELETE CASCADE,
    fee numeric(12, 2),
    feetype varchar(1),
    maxbid numeric(12, 2),
    startingbid numeric(12, 2),
    saleline_id integer,
    yard_id integer,
    statecode varchar(2),
    titlecode varchar(15),
    nicb_type varchar(30),
    free_days varchar(4),
    additional_feeperday numeric(12, 2)
);
CREATE INDEX pl_vfp_charge_calc_ix ON pl_vfp_charge_calc (vfp_charge_id);

CREATE SEQUENCE seq_pl_vfp_office;
CREATE TABLE pl_vfp_office (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_vfp_office'),
    vfp_id integer NOT NULL REFERENCES pl_vfp (id),
    office_id integer REFERENCES pl_orgbox (id)
);
CREATE INDEX pl_vfp_office_vfp_ix ON pl_vfp_office (vfp_id);

CREATE SEQUENCE seq_pl_vfp_tow_detail;
CREATE TABLE pl_vfp_tow_detail (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_vfp_tow_detail'),
    vfp_id integer NOT NULL REFERENCES pl_vfp (id),
    statecode varchar(2),
    county varchar(32),
    zip varchar(10),
    fee numeric(12, 2),
    destination_location_id integer
);
CREATE INDEX pl_vfp_tow_detail_vfp_ix ON pl_vfp_tow_detail (vfp_id);

-- Thresholds and coefficients of the performance charges, per sale line.
CREATE SEQUENCE seq_pl_vfp_sale_line;
CREATE TABLE pl_vfp_sale_line (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_vfp_sale_line'),
    sale_line_id integer NOT NULL REFERENCES pl_sale_line (id),
    parent_name varchar(100),
    threshold_type_1 integer,
    threshold_type_2 integer,
    threshold numeric(12, 2),
    if_less_flag numeric(12, 4),
    if_equal_flag numeric(12, 4),
    if_greater_flag numeric(12, 4)
);
CREATE INDEX pl_vfp_sale_line_ix ON pl_vfp_sale_line (sale_line_id);

-- Buyer fee plans of a buyer domain: five time-based fees with their rates, and A/R charges.
CREATE SEQUENCE seq_pl_bfp;
CREATE TABLE pl_bfp (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_bfp'),
    buyer_domain_id integer NOT NULL REFERENCES pl_domain (id),
    plan_code varchar(10),
    plan_name varchar(30),
    description varchar(128),
    isdefault integer NOT NULL DEFAULT 0,
    not_vehicle_flag integer
);
CREATE INDEX pl_bfp_domain_ix ON pl_bfp (buyer_domain_id);

CREATE SEQUENCE seq_pl_bfp_fee;
CREATE TABLE pl_bfp_fee (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_bfp_fee'),
    bfp_id integer NOT NULL REFERENCES pl_bfp (id),
    fee_name varchar(100),
    description varchar(128),
    not_calculated integer,
    fixed_amount numeric(12, 2),
    min_amount numeric(12, 2),
    max_amount numeric(12, 2),
    date_start varchar(30),
    date_start_plus_periods integer,
    period_name varchar(30),
    date_end varchar(30),
    include_last_date integer
);
CREATE INDEX pl_bfp_fee_bfp_ix ON pl_bfp_fee (bfp_id);

CREATE SEQUENCE seq_pl_bfp_fee_calc;
CREATE TABLE pl_bfp_fee_calc (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_bfp_fee_calc'),
    bfp_fee_id integer NOT NULL REFERENCES pl_bfp_fee (id),
    period_name varchar(30),
    free_periods integer,
    unit_amount numeric(12, 2)
);
CREATE INDEX pl_bfp_fee_calc_ix ON pl_bfp_fee_calc (bfp_fee_id);

CREATE SEQUENCE seq_pl_bfp_charge;
CREATE TABLE pl_bfp_charge (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_bfp_charge'),
    bfp_id integer NOT NULL REFERENCES pl_bfp (id),
    fp_charge_id integer REFERENCES pl_fp_charge (id),
    formula_type varchar(15),
    event_trigger varchar(30),
    chargename varchar(100),
    chargeamt numeric(12, 2),
    charge_comment varchar(30),
    not_allowed_flag integer,
    blocked_flag integer,
    estimated_charge integer,
    show_zero integer,
    event_code varchar(128),
    buyback_program integer,
    simple_use_tow_amount integer,
    simple_amt numeric(12, 4),
    simple_mindollar numeric(12, 2),
    simple_maxdollar numeric(12, 2),
    simple_dollarpct varchar(4),
    simple_date1name varchar(30),
    simple_date2name varchar(30),
    towout_plan_id integer
);
CREATE INDEX pl_bfp_charge_bfp_ix ON pl_bfp_charge (bfp_id);
CREATE INDEX pl_bfp_charge_parent_ix ON pl_bfp_charge (fp_charge_id);

CREATE SEQUENCE seq_pl_bfp_charge_calc;
CREATE TABLE pl_bfp_charge_calc (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_bfp_charge_calc'),
    bfp_charge_id integer NOT NULL REFERENCES pl_bfp_charge (id) ON DELETE CASCADE,
    fee numeric(12, 2),
    feetype varchar(1),
    maxbid numeric(12, 2),
    startingbid numeric(12, 2),
    saleline_id integer,
    yard_id integer,
    statecode varchar(2),
    titlecode varchar(30),
    nicb_type varchar(30),
    free_days varchar(4),
    additional_feeperday numeric(12, 2),
    payment_type integer
);
CREATE INDEX pl_bfp_charge_calc_ix ON pl_bfp_charge_calc (bfp_charge_id);

-- The texts of a web domain's pages; the site reads them by domain and page name.
CREATE TABLE web_content (
    domainid integer NOT NULL REFERENCES domain (domainid),
    pagename varchar(80) NOT NULL,
    filename varchar(1024),
    contentstring text,
    PRIMARY KEY (domainid, pagename)
);
SELECT public.restrict_to_admins('web_content');
-- View quendrix.v_pl_state_county: its current text is db/routines/quendrix/v_pl_state_county.sql

DO $$
DECLARE
    vendor_domain constant text := 'vendor_domain_id = (SELECT quendrix.session_vendor_domain_id())';
    own constant text := 'pool_id = (SELECT quendrix.session_pool_id())';
    t record;
BEGIN
    FOR t IN SELECT * FROM (VALUES
        ('pl_vendor_fee_schedule', own),
        ('pl_vendor_fee_schedule_details',
         'EXISTS (SELECT 1 FROM quendrix.pl_vendor_fee_schedule p WHERE p.id = schedule_id)'),
        ('pl_buyer_auto_fee', own),
        ('pl_fp', vendor_domain),
        ('pl_fp_charge', 'EXISTS (SELECT 1 FROM quendrix.pl_fp p WHERE p.id = fp_id)'),
        ('pl_tow_plan', vendor_domain),
        ('pl_tow_plan_detail', 'EXISTS (SELECT 1 FROM quendrix.pl_tow_plan p WHERE p.id = tow_plan_id)'),
        ('pl_tow_agreement', own),
        ('pl_tow_agreement_detail', 'EXISTS (SELECT 1 FROM quendrix.pl_tow_agreement p WHERE p.id = tow_agreement_id)'),
        ('pl_vfp', 'vendor_id = -(SELECT quendrix.session_vendor_domain_id()) OR EXISTS (SELECT 1 FROM quendrix.pl_company c '
                   'WHERE c.id = vendor_id AND c.domain_id = (SELECT quendrix.session_vendor_domain_id()))'),
        ('pl_vfp_charge', 'EXISTS (SELECT 1 FROM quendrix.pl_vfp p WHERE p.id = vfp_id)'),
        ('pl_vfp_charge_calc', 'EXISTS (SELECT 1 FROM quendrix.pl_vfp_charge p WHERE p.id = vfp_charge_id)'),
        ('pl_vfp_office', 'EXISTS (SELECT 1 FROM quendrix.pl_vfp p WHERE p.id = vfp_id)'),
        ('pl_vfp_tow_detail', 'EXISTS (SELECT 1 FROM quendrix.pl_vfp p WHERE p.id = vfp_id)'),
        ('pl_vfp_sale_line', 'EXISTS (SELECT 1 FROM quendrix.pl_sale_line p WHERE p.id = sale_line_id)'),
        ('pl_bfp', 'buyer_domain_id = (SELECT quendrix.session_buyer_domain_id())'),
        ('pl_bfp_fee', 'EXISTS (SELECT 1 FROM quendrix.pl_bfp p WHERE p.id = bfp_id)'),
        ('pl_bfp_fee_calc', 'EXISTS (SELECT 1 FROM quendrix.pl_bfp_fee p WHERE p.id = bfp_fee_id)'),
        ('pl_bfp_charge', 'EXISTS (SELECT 1 FROM quendrix.pl_bfp p WHERE p.id = bfp_id)'),
        ('pl_bfp_charge_calc', 'EXISTS (SELECT 1 FROM quendrix.pl_bfp_charge p WHERE p.id = bfp_charge_id)')
    ) AS v (tbl, owned)
    LOOP
        PERFORM public.restrict_to_pool(t.tbl::regclass, t.owned);
        PERFORM public.restrict_to_admins(t.tbl::regclass);
    END LOOP;
END
$$;

-- Vendor fee plans: each plan of the list (ids joined by commas) with its criteria and its
-- charges, one row per charge (a plan without charges still gives one row).
CALL public.put_report_sql(ARRAY['VFPReport.frf'], $sql$
SELECT V.id AS VFP_ID, V.plan_code AS PLAN_CODE, V.plan_name AS PLAN_NAME,
 CASE WHEN V.vendor_id < 0 THEN '@GLOBAL VFPs' ELSE C.name END AS VENDOR_NAME,
 CASE WHEN V.vendor_id < 0 THEN '' ELSE C.code END AS VENDOR_CODE,
 CASE WHEN nvl(V.active, 0) = 0 THEN 'No' ELSE 'Yes' END AS ACTIVE_TEXT,
 V.matching_order AS MATCHING_ORDER, V.startdate AS STARTDATE, V.enddate AS ENDDATE,
 V.instate_list AS INSTATE_LIST, V.notinstate_list AS NOTINSTATE_LIST, V.nicb_list AS NICB_LIST,
 V.plan_charge_notes AS PLAN_CHARGE_NOTES, FP.plan_code AS FP_CODE,
 VC.chargename AS CHARGENAME, VC.formula_type AS FORMULA_TYPE, VC.event_trigger AS EVENT_TRIGGER,
 VC.chargeamt AS CHARGEAMT, PC.groupingname AS GROUPINGNAME, PC.reportingcolumn AS REPORTINGCOLUMN
FROM pl_vfp V
LEFT JOIN pl_company C ON C.id = V.vendor_id
LEFT JOIN pl_fp FP ON FP.id = V.fp_id
LEFT JOIN pl_vfp_charge VC ON VC.vfp_id = V.id
LEFT JOIN pl_fp_charge PC ON PC.id = VC.fp_charge_id
WHERE V.id = ANY (cast(string_to_array(cast(:vfp_ids as text), ',') as integer[]))
ORDER BY 4, V.plan_code, V.id, upper(VC.chargename), VC.id
$sql$);
