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

-- The claim number without its punctuation, which the claim finds compare, kept with the row.
CREATE OR REPLACE FUNCTION pl_inventory_strip_claim() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    NEW.stripped_claim_num := nullif(upper(regexp_replace(coalesce(NEW.claim_num, ''), '[^A-Za-z0-9]', '', 'g')), '');
    RETURN NEW;
END
$$;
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

-- Every vehicle of the pool with the names its lists and finds show; the flags are what the
-- status finds test.
CREATE VIEW v_pl_locate WITH (security_invoker = true) AS
SELECT I.*,
       VC.name AS vendor_name,
       F.name AS filing_entity_name,
       A.name AS adjuster_name,
       B.name AS buyer_name,
       L.short_name AS yard_name,
       CASE WHEN I.sale_date IS NOT NULL AND I.paid_date IS NULL THEN 1 ELSE 0 END AS buyer_unpaid,
       CASE WHEN I.paid_date IS NOT NULL AND I.vendor_paid_date IS NULL THEN 1 ELSE 0 END AS unpaid_los,
       CASE WHEN I.offlot_date IS NOT NULL AND I.closed_date IS NULL THEN 1 ELSE 0 END AS offlot_notclosed,
       CASE WHEN nvl(I.never_pickedup, 0) <> 0 AND I.vendor_paid_date IS NULL THEN 1 ELSE 0 END AS unpaid_never_pickup,
       CASE WHEN nvl(I.return_vehicle, 0) <> 0 AND I.vendor_paid_date IS NULL THEN 1 ELSE 0 END AS unpaid_return_vehicle,
       CASE WHEN I.aband_vendor_date IS NOT NULL AND I.closed_date IS NULL THEN 1 ELSE 0 END AS new_aband_vendor,
       CASE WHEN I.aband_application_date IS NOT NULL AND I.closed_date IS NULL THEN 1 ELSE 0 END AS new_aband_application,
       CASE WHEN I.year IS NULL OR I.make IS NULL THEN 1 ELSE 0 END AS bad_nicb_make,
       0 AS bad_nicb_type,
       0 AS bad_nicb_inscode
FROM pl_inventory I
LEFT JOIN pl_orgbox F ON F.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = F.company_id
LEFT JOIN pl_orgbox A ON A.id = I.adjuster_id
LEFT JOIN pl_orgbox B ON B.id = I.buyer_id
LEFT JOIN pl_location L ON L.id = I.location_id;

-- The detail panel of the current vehicle: its yard's address, whom to call, its last sale.
CREATE VIEW v_pl_detail WITH (security_invoker = true) AS
SELECT I.id, I.pool_id, I.ctrl_num, I.alt_stock_num, I.claim_num, I.vin, I.year, I.make, I.model, I.color,
       I.license_plate_num, I.lot_row, I.lot_slot, I.internal_status,
       nvl(I.action_pending, 0) AS action_pending, I.closed_date, nvl(I.needs_attention, 0) AS needs_attention,
       I.owner_name, I.location_address, I.location_city, I.location_state, I.location_zip,
       nvl(I.business_location, 0) AS business_location, I.phone_business, I.phone_home,
       I.claimant, I.insured,
       VC.name AS vendor_name, F.name AS filing_entity_name, F.phone AS filing_phone,
       A.name AS adjuster_name, A.phone AS adjuster_phone, A.email AS adjuster_email,
       L.name AS yard_name,
       I.created_date, I.call_date, I.loss_date, I.release_date, I.dispatch_date, I.pickup_date,
       I.moved_to_lot_date, I.title_vendor_received_date, I.title_state_received_date, I.sale_date,
       I.paid_date, I.offlot_date, I.vendor_billed_date, I.vendor_paid_date, I.title_buyer_sent_date,
       nvl(I.auction_id, 0) AS auction_id, AU.the_date AS last_auction_date, AU.code AS auction_code,
       SL.name AS sale_line_name, AI.run_number,
       nvl(I.network_vehicle, 0) AS network_vehicle, nvl(I.dovrel_inventory_id, 0) AS dovrel_inventory_id,
       nvl(I.dovrel_pool_charges, 0) AS dovrel_pool_charges, nvl(I.dovrel_adv_charges, 0) AS dovrel_adv_charges,
       nvl(I.dovrel_adv_prepaids, 0) AS dovrel_adv_prepaids, nvl(I.bid_paid, 0) AS bid_paid,
       nvl(I.fin_result, 0) AS fin_result, I.dpv_original_id, I.dpv_new_id
FROM pl_inventory I
LEFT JOIN pl_orgbox F ON F.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = F.company_id
LEFT JOIN pl_orgbox A ON A.id = I.adjuster_id
LEFT JOIN pl_location L ON L.id = I.location_id
LEFT JOIN pl_auction AU ON AU.id = I.auction_id
LEFT JOIN pl_auction_inventory AI ON AI.auction_id = I.auction_id AND AI.inventory_id = I.id
LEFT JOIN pl_sale_line SL ON SL.id = AI.sale_line_id;

GRANT SELECT ON v_pl_locate, v_pl_detail TO zelto_user, zelto_admin;

-- A generated pool for measuring the lists: count vehicles numbered after the pool's highest
-- stock number, spread over its yards and vendors, with a believable mix of open, sold and
-- closed ones. Only the database owner runs it (the benchmark and a developer's psql).
CREATE FUNCTION public.generate_demo_vehicles(ipool integer, icount integer) RETURNS integer
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    base bigint;
    yards integer[];
    offices integer[];
    reps integer[];
    makes text[] := ARRAY['FORD','TOYOTA','HONDA','CHEVROLET','NISSAN','JEEP','HYUNDAI','KIA','MAZDA','DODGE'];
    models text[] := ARRAY['F-150','CAMRY','CIVIC','MALIBU','ALTIMA','WRANGLER','SONATA','OPTIMA','CX-5','RAM 1500'];
BEGIN
    SELECT nvl(max(ctrl_num), 0) INTO base FROM pl_inventory WHERE pool_id = ipool;
    SELECT array_agg(id ORDER BY id) INTO yards FROM pl_location WHERE pool_id = ipool;
    SELECT array_agg(id ORDER BY id) INTO offices FROM pl_orgbox WHERE type = 1;
    SELECT array_agg(id ORDER BY id) INTO reps FROM pl_orgbox WHERE type = 3;
    INSERT INTO pl_inventory (pool_id, ctrl_num, claim_num, vin, year, make, model, color, license_plate_num,
                              location_id, filing_id, adjuster_id, created_date, loss_date, pickup_date,
                              moved_to_lot_date, sale_date, paid_date, closed_date, action_pending, accepted,
                              needs_attention, lot_row, lot_slot, internal_status)
    SELECT ipool, base + g,
           'GN-' || lpad((g * 7919 % 1000000)::text, 6, '0'),
           upper(substr(md5(g::text), 1, 17)),
           2005 + g % 20,
           makes[1 + g % 10], models[1 + g % 10],
           (ARRAY['WHITE','BLACK','SILVER','RED','BLUE'])[1 + g % 5],
           'P' || lpad((g % 100000)::text, 5, '0'),
           yards[1 + g % greatest(array_length(yards, 1), 1)],
           offices[1 + g % greatest(array_length(offices, 1), 1)],
           reps[1 + g % greatest(array_length(reps, 1), 1)],
           sysdate() - (g % 1500),
           sysdate() - (g % 1500) - 3,
           sysdate() - (g % 1500) + 2,
           sysdate() - (g % 1500) + 3,
           CASE WHEN g % 3 = 0 THEN sysdate() - (g % 1500) + 30 END,
           CASE WHEN g % 6 = 0 THEN sysdate() - (g % 1500) + 33 END,
           CASE WHEN g % 6 = 0 AND g % 1500 > 60 THEN sysdate() - (g % 1500) + 50 END,
           CASE WHEN g % 6 = 0 AND g % 1500 > 60 THEN 0 ELSE 1 END,
           1, CASE WHEN g % 97 = 0 THEN 1 ELSE 0 END,
           chr(65 + g % 20), lpad((g % 300)::text, 3, '0'),
           (ARRAY['On Lot','Waiting Title','Ready For Sale','Hold'])[1 + g % 4]
    FROM generate_series(1, icount) g;
    RETURN icount;
END
$$;
REVOKE ALL ON FUNCTION public.generate_demo_vehicles(integer, integer) FROM PUBLIC;
