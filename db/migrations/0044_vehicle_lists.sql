-- The vehicle lists: the columns their finds and detail panel read, the detail and Locate
-- views, the yards' network flag, and the indexes that keep a find over a large pool quick.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_inventory
    ADD COLUMN IF NOT EXISTS needs_attention integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS accepted integer,
    ADD COLUMN IF NOT EXISTS accepted_date timestamp,
    ADD COLUMN IF NOT EXISTS arbitration_flag integer,
    ADD COLUMN IF NOT EXISTS new_notes integer,
    ADD COLUMN IF NOT EXISTS internal_status varchar(50),
    ADD COLUMN IF NOT EXISTS delivery_needed integer,
    ADD COLUMN IF NOT EXISTS claimant varchar(100),
    ADD COLUMN IF NOT EXISTS insured varchar(100),
    ADD COLUMN IF NOT EXISTS auction_date timestamp,
    ADD COLUMN IF NOT EXISTS manual_entered timestamp,
    ADD COLUMN IF NOT EXISTS web_entered timestamp,
    ADD COLUMN IF NOT EXISTS dpv_entered timestamp,
    ADD COLUMN IF NOT EXISTS sched_pickup_date timestamp,
    ADD COLUMN IF NOT EXISTS delivery_date timestamp,
    ADD COLUMN IF NOT EXISTS return_request_date timestamp,
    ADD COLUMN IF NOT EXISTS aband_vendor_date timestamp,
    ADD COLUMN IF NOT EXISTS aband_application_date timestamp,
    ADD COLUMN IF NOT EXISTS title_buyer_sent_date timestamp,
    ADD COLUMN IF NOT EXISTS never_pickedup integer,
    ADD COLUMN IF NOT EXISTS return_vehicle integer,
    ADD COLUMN IF NOT EXISTS fp_company_id integer,
    ADD COLUMN IF NOT EXISTS fp_paid_date timestamp,
    ADD COLUMN IF NOT EXISTS dealer_car integer,
    ADD COLUMN IF NOT EXISTS repo_car integer,
    ADD COLUMN IF NOT EXISTS qsale_amount numeric(12, 2),
    ADD COLUMN IF NOT EXISTS qsale_flag integer,
    ADD COLUMN IF NOT EXISTS title_code varchar(50),
    ADD COLUMN IF NOT EXISTS featured_vehicle integer,
    ADD COLUMN IF NOT EXISTS mitchell_transid varchar(50),
    ADD COLUMN IF NOT EXISTS dpv_pool_price numeric(12, 2),
    ADD COLUMN IF NOT EXISTS network_vehicle integer,
    ADD COLUMN IF NOT EXISTS owner_name varchar(100),
    ADD COLUMN IF NOT EXISTS business_location integer,
    ADD COLUMN IF NOT EXISTS phone_business varchar(20),
    ADD COLUMN IF NOT EXISTS phone_home varchar(20),
    ADD COLUMN IF NOT EXISTS fin_result numeric(12, 2),
    ADD COLUMN IF NOT EXISTS dovrel_pool_charges numeric(12, 2),
    ADD COLUMN IF NOT EXISTS dovrel_adv_charges numeric(12, 2),
    ADD COLUMN IF NOT EXISTS dovrel_adv_prepaids numeric(12, 2),
    ADD COLUMN IF NOT EXISTS stripped_claim_num varchar(30);
-- Routine quendrix.pl_inventory_strip_claim: its current text is db/routines/quendrix/pl_inventory_strip_claim.sql
DROP TRIGGER IF EXISTS pl_inventory_strip_claim ON pl_inventory;
CREATE TRIGGER pl_inventory_strip_claim BEFORE INSERT OR UPDATE OF claim_num ON pl_inventory
    FOR EACH ROW WHEN (NEW.claim_num IS NOT NULL) EXECUTE FUNCTION pl_inventory_strip_claim();
UPDATE pl_inventory SET stripped_claim_num = upper(regexp_replace(claim_num, '[^A-Za-z0-9]', '', 'g'))
WHERE claim_num IS NOT NULL AND stripped_claim_num IS NULL;

-- Finds by stock number, claim, dates and flags over a pool of a hundred thousand vehicles.
CREATE INDEX IF NOT EXISTS pl_inventory_pool_created_ix ON pl_inventory (pool_id, created_date);
CREATE INDEX IF NOT EXISTS pl_inventory_pool_sale_ix ON pl_inventory (pool_id, sale_date);
CREATE INDEX IF NOT EXISTS pl_inventory_pool_closed_ix ON pl_inventory (pool_id, closed_date);
CREATE INDEX IF NOT EXISTS pl_inventory_claim_ix ON pl_inventory (upper(claim_num));
CREATE INDEX IF NOT EXISTS pl_inventory_stripped_claim_ix ON pl_inventory (pool_id, stripped_claim_num);
CREATE INDEX IF NOT EXISTS pl_inventory_plate_ix ON pl_inventory (upper(license_plate_num));
CREATE INDEX IF NOT EXISTS pl_inventory_dpv_original_ix ON pl_inventory (dpv_original_id);
CREATE INDEX IF NOT EXISTS pl_inventory_dpv_new_ix ON pl_inventory (dpv_new_id);
CREATE INDEX IF NOT EXISTS pl_inventory_dovrel_ix ON pl_inventory (dovrel_inventory_id);
CREATE INDEX IF NOT EXISTS pl_inventory_adjuster_ix ON pl_inventory (adjuster_id);
CREATE INDEX IF NOT EXISTS pl_inventory_filing_ix ON pl_inventory (filing_id);
CREATE INDEX IF NOT EXISTS pl_vendor_payment_num_ix ON pl_vendor_payment (num);
CREATE INDEX IF NOT EXISTS pl_vendor_payment_inventory_ix ON pl_vendor_payment (inventory_id);
-- View quendrix.v_pl_locate: its current text is db/routines/quendrix/v_pl_locate.sql
-- View quendrix.v_pl_detail: its current text is db/routines/quendrix/v_pl_detail.sql
-- Routine public.generate_demo_vehicles: its current text is db/routines/public/generate_demo_vehicles.sql
