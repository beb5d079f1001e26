-- The car editor's record and look-ups: the vehicle's columns the editor edits, stock numbers
-- unique within a pool, the vendor, office and fee-plan look-ups, damage names and the damage
-- phrase list, the file store's index of stored files, and a closed vehicle that only the
-- administrator tier may change.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Every column of the vehicle row the editor shows; columns an earlier migration made keep
-- their type.
ALTER TABLE pl_inventory
    ADD COLUMN IF NOT EXISTS payee varchar(35),
    ADD COLUMN IF NOT EXISTS claim_num varchar(30),
    ADD COLUMN IF NOT EXISTS insured varchar(30),
    ADD COLUMN IF NOT EXISTS claimant varchar(30),
    ADD COLUMN IF NOT EXISTS vin varchar(20),
    ADD COLUMN IF NOT EXISTS year varchar(4),
    ADD COLUMN IF NOT EXISTS make varchar(30),
    ADD COLUMN IF NOT EXISTS model varchar(50),
    ADD COLUMN IF NOT EXISTS color varchar(25),
    ADD COLUMN IF NOT EXISTS body_type varchar(50),
    ADD COLUMN IF NOT EXISTS engine varchar(80),
    ADD COLUMN IF NOT EXISTS transmission varchar(50),
    ADD COLUMN IF NOT EXISTS type varchar(50),
    ADD COLUMN IF NOT EXISTS class varchar(50),
    ADD COLUMN IF NOT EXISTS trim_level varchar(50),
    ADD COLUMN IF NOT EXISTS license_plate_num varchar(25),
    ADD COLUMN IF NOT EXISTS license_plate_state varchar(2),
    ADD COLUMN IF NOT EXISTS remarks varchar(240),
    ADD COLUMN IF NOT EXISTS location_contact varchar(40),
    ADD COLUMN IF NOT EXISTS location_name varchar(80),
    ADD COLUMN IF NOT EXISTS location_address varchar(40),
    ADD COLUMN IF NOT EXISTS location_city varchar(40),
    ADD COLUMN IF NOT EXISTS location_state varchar(4),
    ADD COLUMN IF NOT EXISTS location_zip varchar(20),
    ADD COLUMN IF NOT EXISTS phone_business varchar(26),
    ADD COLUMN IF NOT EXISTS phone_home varchar(26),
    ADD COLUMN IF NOT EXISTS primary_damage varchar(50),
    ADD COLUMN IF NOT EXISTS secondary_damage varchar(50),
    ADD COLUMN IF NOT EXISTS mileage_title varchar(12),
    ADD COLUMN IF NOT EXISTS authcharge varchar(10),
    ADD COLUMN IF NOT EXISTS title_num varchar(34),
    ADD COLUMN IF NOT EXISTS title_code varchar(128),
    ADD COLUMN IF NOT EXISTS tires varchar(10),
    ADD COLUMN IF NOT EXISTS carburetor varchar(10),
    ADD COLUMN IF NOT EXISTS hubcaps varchar(10),
    ADD COLUMN IF NOT EXISTS compressor varchar(10),
    ADD COLUMN IF NOT EXISTS seats varchar(10),
    ADD COLUMN IF NOT EXISTS speakers varchar(10),
    ADD COLUMN IF NOT EXISTS spare_tire varchar(10),
    ADD COLUMN IF NOT EXISTS alternator varchar(10),
    ADD COLUMN IF NOT EXISTS special_equipment varchar(100),
    ADD COLUMN IF NOT EXISTS missing_equipment varchar(100),
    ADD COLUMN IF NOT EXISTS parts_repairable varchar(1024),
    ADD COLUMN IF NOT EXISTS parts_beyond_repair varchar(1024),
    ADD COLUMN IF NOT EXISTS parts_missing varchar(1024),
    ADD COLUMN IF NOT EXISTS entered_by varchar(32),
    ADD COLUMN IF NOT EXISTS buyer_id varchar(25),
    ADD COLUMN IF NOT EXISTS adjuster_comments varchar(500),
    ADD COLUMN IF NOT EXISTS mileage_current varchar(12),
    ADD COLUMN IF NOT EXISTS comments varchar(1024),
    ADD COLUMN IF NOT EXISTS lot_row varchar(3),
    ADD COLUMN IF NOT EXISTS lot_slot varchar(3),
    ADD COLUMN IF NOT EXISTS previous_owner_info varchar(200),
    ADD COLUMN IF NOT EXISTS name_for_title varchar(60),
    ADD COLUMN IF NOT EXISTS stripped_claim_num varchar(30),
    ADD COLUMN IF NOT EXISTS location_directions varchar(512),
    ADD COLUMN IF NOT EXISTS location_xstreets varchar(80),
    ADD COLUMN IF NOT EXISTS dispatch_driver varchar(50),
    ADD COLUMN IF NOT EXISTS location_clearedby varchar(32),
    ADD COLUMN IF NOT EXISTS final_title_approved_by varchar(32),
    ADD COLUMN IF NOT EXISTS pickup_pmt_note varchar(20),
    ADD COLUMN IF NOT EXISTS title_state varchar(2),
    ADD COLUMN IF NOT EXISTS delivery_address varchar(150),
    ADD COLUMN IF NOT EXISTS delivery_notes varchar(50),
    ADD COLUMN IF NOT EXISTS location_county varchar(30),
    ADD COLUMN IF NOT EXISTS internal_status varchar(50),
    ADD COLUMN IF NOT EXISTS nicb_make varchar(4),
    ADD COLUMN IF NOT EXISTS alt_stock_num varchar(20),
    ADD COLUMN IF NOT EXISTS vfp_matching_note varchar(1024),
    ADD COLUMN IF NOT EXISTS title_condition varchar(1024),
    ADD COLUMN IF NOT EXISTS insurance_ctrl_num varchar(40),
    ADD COLUMN IF NOT EXISTS mitchell_claim_suffix varchar(10),
    ADD COLUMN IF NOT EXISTS mitchell_policytype varchar(10),
    ADD COLUMN IF NOT EXISTS mitchell_ins_code varchar(4),
    ADD COLUMN IF NOT EXISTS salvage_quote_by varchar(128),
    ADD COLUMN IF NOT EXISTS owner_home_phone varchar(128),
    ADD COLUMN IF NOT EXISTS owner_work_phone varchar(128),
    ADD COLUMN IF NOT EXISTS tow_check varchar(20),
    ADD COLUMN IF NOT EXISTS title_sent_to varchar(32),
    ADD COLUMN IF NOT EXISTS network_vendor_taxid varchar(16),
    ADD COLUMN IF NOT EXISTS network_role varchar(1),
    ADD COLUMN IF NOT EXISTS network_vendor_area varchar(128),
    ADD COLUMN IF NOT EXISTS network_adjuster_name varchar(128),
    ADD COLUMN IF NOT EXISTS network_adjuster_phone varchar(128),
    ADD COLUMN IF NOT EXISTS fp_document_num varchar(32),
    ADD COLUMN IF NOT EXISTS fp_paid_comment varchar(128),
    ADD COLUMN IF NOT EXISTS interior_color varchar(10),
    ADD COLUMN IF NOT EXISTS auctioneer_name varchar(255),
    ADD COLUMN IF NOT EXISTS block_clerk_name varchar(255),
    ADD COLUMN IF NOT EXISTS representative_name varchar(255),
    ADD COLUMN IF NOT EXISTS title_in_hands varchar(32),
    ADD COLUMN IF NOT EXISTS announcement varchar(2000),
    ADD COLUMN IF NOT EXISTS vin_type varchar(50),
    ADD COLUMN IF NOT EXISTS vin_class varchar(50),
    ADD COLUMN IF NOT EXISTS tire_left_front varchar(32),
    ADD COLUMN IF NOT EXISTS tire_left_rear varchar(32),
    ADD COLUMN IF NOT EXISTS tire_right_front varchar(32),
    ADD COLUMN IF NOT EXISTS tire_right_rear varchar(32),
    ADD COLUMN IF NOT EXISTS tire_spare varchar(32),
    ADD COLUMN IF NOT EXISTS general_condition varchar(32),
    ADD COLUMN IF NOT EXISTS odometer_type varchar(32),
    ADD COLUMN IF NOT EXISTS cr_inspector varchar(64),
    ADD COLUMN IF NOT EXISTS seller_type varchar(20),
    ADD COLUMN IF NOT EXISTS qsale_notes varchar(1024),
    ADD COLUMN IF NOT EXISTS delivery_address2 varchar(150),
    ADD COLUMN IF NOT EXISTS delivery_city varchar(64),
    ADD COLUMN IF NOT EXISTS delivery_county varchar(64),
    ADD COLUMN IF NOT EXISTS delivery_state varchar(4),
    ADD COLUMN IF NOT EXISTS delivery_zip varchar(20),
    ADD COLUMN IF NOT EXISTS delivery_country varchar(64),
    ADD COLUMN IF NOT EXISTS delivery_owner varchar(32),
    ADD COLUMN IF NOT EXISTS delivery_driver varchar(32),
    ADD COLUMN IF NOT EXISTS lien_notes varchar(1024),
    ADD COLUMN IF NOT EXISTS release_to_name varchar(150),
    ADD COLUMN IF NOT EXISTS release_to_address varchar(150),
    ADD COLUMN IF NOT EXISTS release_to_phone varchar(150),
    ADD COLUMN IF NOT EXISTS release_to_driver_lic varchar(150),
    ADD COLUMN IF NOT EXISTS release_to_notes varchar(1024),
    ADD COLUMN IF NOT EXISTS police_report_num varchar(64),
    ADD COLUMN IF NOT EXISTS police_officer varchar(128),
    ADD COLUMN IF NOT EXISTS police_hold_reason varchar(128),
    ADD COLUMN IF NOT EXISTS police_clearedby varchar(64),
    ADD COLUMN IF NOT EXISTS video1 varchar(1024),
    ADD COLUMN IF NOT EXISTS video2 varchar(1024),
    ADD COLUMN IF NOT EXISTS external_provider varchar(1024),
    ADD COLUMN IF NOT EXISTS owner varchar(50),
    ADD COLUMN IF NOT EXISTS owner_email varchar(64),
    ADD COLUMN IF NOT EXISTS cause_of_loss varchar(64),
    ADD COLUMN IF NOT EXISTS owner_address varchar(150),
    ADD COLUMN IF NOT EXISTS owner_city varchar(100),
    ADD COLUMN IF NOT EXISTS owner_state varchar(2),
    ADD COLUMN IF NOT EXISTS owner_zip varchar(10),
    ADD COLUMN IF NOT EXISTS owner2 varchar(50),
    ADD COLUMN IF NOT EXISTS owner2_email varchar(64),
    ADD COLUMN IF NOT EXISTS owner3 varchar(50),
    ADD COLUMN IF NOT EXISTS owner3_email varchar(64),
    ADD COLUMN IF NOT EXISTS owner_condition varchar(3),
    ADD COLUMN IF NOT EXISTS business_location integer,
    ADD COLUMN IF NOT EXISTS collision integer,
    ADD COLUMN IF NOT EXISTS front integer,
    ADD COLUMN IF NOT EXISTS right_front integer,
    ADD COLUMN IF NOT EXISTS left_front integer,
    ADD COLUMN IF NOT EXISTS rear integer,
    ADD COLUMN IF NOT EXISTS right_rear integer,
    ADD COLUMN IF NOT EXISTS left_rear integer,
    ADD COLUMN IF NOT EXISTS right_side integer,
    ADD COLUMN IF NOT EXISTS left_side integer,
    ADD COLUMN IF NOT EXISTS all_over integer,
    ADD COLUMN IF NOT EXISTS undercarriage integer,
    ADD COLUMN IF NOT EXISTS roll integer,
    ADD COLUMN IF NOT EXISTS fire integer,
    ADD COLUMN IF NOT EXISTS engine_burn integer,
    ADD COLUMN IF NOT EXISTS interior_burn integer,
    ADD COLUMN IF NOT EXISTS total_burn integer,
    ADD COLUMN IF NOT EXISTS hail integer,
    ADD COLUMN IF NOT EXISTS water integer,
    ADD COLUMN IF NOT EXISTS fresh_water integer,
    ADD COLUMN IF NOT EXISTS salt_water integer,
    ADD COLUMN IF NOT EXISTS theft integer,
    ADD COLUMN IF NOT EXISTS operable integer,
    ADD COLUMN IF NOT EXISTS non_operable integer,
    ADD COLUMN IF NOT EXISTS stripped integer,
    ADD COLUMN IF NOT EXISTS vandalized integer,
    ADD COLUMN IF NOT EXISTS mileage_actual integer,
    ADD COLUMN IF NOT EXISTS mileage_exempt integer,
    ADD COLUMN IF NOT EXISTS mileage_exceeds integer,
    ADD COLUMN IF NOT EXISTS option_power_steering integer,
    ADD COLUMN IF NOT EXISTS option_power_brakes integer,
    ADD COLUMN IF NOT EXISTS option_power_windows integer,
    ADD COLUMN IF NOT EXISTS option_power_locks integer,
    ADD COLUMN IF NOT EXISTS option_airbags integer,
    ADD COLUMN IF NOT EXISTS option_cd integer,
    ADD COLUMN IF NOT EXISTS option_radio integer,
    ADD COLUMN IF NOT EXISTS option_cruise integer,
    ADD COLUMN IF NOT EXISTS option_4x4 integer,
    ADD COLUMN IF NOT EXISTS option_tilt integer,
    ADD COLUMN IF NOT EXISTS option_moonroof integer,
    ADD COLUMN IF NOT EXISTS keys integer,
    ADD COLUMN IF NOT EXISTS air integer,
    ADD COLUMN IF NOT EXISTS battery integer,
    ADD COLUMN IF NOT EXISTS disposition_id integer,
    ADD COLUMN IF NOT EXISTS new_notes integer,
    ADD COLUMN IF NOT EXISTS action_pending integer,
    ADD COLUMN IF NOT EXISTS needs_attention integer,
    ADD COLUMN IF NOT EXISTS final_title_approval_started integer,
    ADD COLUMN IF NOT EXISTS readyforsale integer,
    ADD COLUMN IF NOT EXISTS drivable integer,
    ADD COLUMN IF NOT EXISTS dealer_car integer,
    ADD COLUMN IF NOT EXISTS hack_location_id integer,
    ADD COLUMN IF NOT EXISTS added_from_web integer,
    ADD COLUMN IF NOT EXISTS legal_hold integer,
    ADD COLUMN IF NOT EXISTS dpv_ready_to_pay integer,
    ADD COLUMN IF NOT EXISTS never_pickedup integer,
    ADD COLUMN IF NOT EXISTS featured_vehicle integer,
    ADD COLUMN IF NOT EXISTS proceed_checks integer,
    ADD COLUMN IF NOT EXISTS proceed_checks_manual integer,
    ADD COLUMN IF NOT EXISTS not_vehicle integer,
    ADD COLUMN IF NOT EXISTS nicb_type integer,
    ADD COLUMN IF NOT EXISTS nicb_include integer,
    ADD COLUMN IF NOT EXISTS web_created integer,
    ADD COLUMN IF NOT EXISTS mitchell_secondary_assign integer,
    ADD COLUMN IF NOT EXISTS early_move integer,
    ADD COLUMN IF NOT EXISTS early_towing integer,
    ADD COLUMN IF NOT EXISTS option_run_drives integer,
    ADD COLUMN IF NOT EXISTS option_engine_turns integer,
    ADD COLUMN IF NOT EXISTS mandatory_call integer,
    ADD COLUMN IF NOT EXISTS vfp_id_manually_set integer,
    ADD COLUMN IF NOT EXISTS keys_exempt integer,
    ADD COLUMN IF NOT EXISTS option_power_breaks integer,
    ADD COLUMN IF NOT EXISTS option_air_conditioner integer,
    ADD COLUMN IF NOT EXISTS option_cassette integer,
    ADD COLUMN IF NOT EXISTS option_cd_changer integer,
    ADD COLUMN IF NOT EXISTS option_dvd_player integer,
    ADD COLUMN IF NOT EXISTS option_rear_defogger integer,
    ADD COLUMN IF NOT EXISTS option_on_star integer,
    ADD COLUMN IF NOT EXISTS option_power_seats integer,
    ADD COLUMN IF NOT EXISTS option_sunroof integer,
    ADD COLUMN IF NOT EXISTS option_convertible integer,
    ADD COLUMN IF NOT EXISTS option_t_top integer,
    ADD COLUMN IF NOT EXISTS option_roof_carriage integer,
    ADD COLUMN IF NOT EXISTS option_power_roof integer,
    ADD COLUMN IF NOT EXISTS option_roof_rack integer,
    ADD COLUMN IF NOT EXISTS option_leather_seats integer,
    ADD COLUMN IF NOT EXISTS option_cloth_seats integer,
    ADD COLUMN IF NOT EXISTS option_vinyl_seats integer,
    ADD COLUMN IF NOT EXISTS repo_car integer,
    ADD COLUMN IF NOT EXISTS option_bench_seats integer,
    ADD COLUMN IF NOT EXISTS option_captain_chairs integer,
    ADD COLUMN IF NOT EXISTS option_bucket_seats integer,
    ADD COLUMN IF NOT EXISTS option_dual_ac integer,
    ADD COLUMN IF NOT EXISTS missing_parts integer,
    ADD COLUMN IF NOT EXISTS arbitration_flag integer,
    ADD COLUMN IF NOT EXISTS accounting_was_changed integer,
    ADD COLUMN IF NOT EXISTS dovrel_locked integer,
    ADD COLUMN IF NOT EXISTS vfp_seq_order integer,
    ADD COLUMN IF NOT EXISTS qsale_flag integer,
    ADD COLUMN IF NOT EXISTS option_teardown integer,
    ADD COLUMN IF NOT EXISTS id integer,
    ADD COLUMN IF NOT EXISTS pool_id integer,
    ADD COLUMN IF NOT EXISTS ctrl_num bigint,
    ADD COLUMN IF NOT EXISTS adjuster_id integer,
    ADD COLUMN IF NOT EXISTS filing_id integer,
    ADD COLUMN IF NOT EXISTS water_level integer,
    ADD COLUMN IF NOT EXISTS acv numeric(14,2),
    ADD COLUMN IF NOT EXISTS acvdeduct numeric(14,2),
    ADD COLUMN IF NOT EXISTS repair_estimate numeric(14,2),
    ADD COLUMN IF NOT EXISTS minimum_bid numeric(14,2),
    ADD COLUMN IF NOT EXISTS auction_id integer,
    ADD COLUMN IF NOT EXISTS bid_amt numeric(14,2),
    ADD COLUMN IF NOT EXISTS bid_paid numeric(14,2),
    ADD COLUMN IF NOT EXISTS amount_to_vendor numeric(14,2),
    ADD COLUMN IF NOT EXISTS buyer_fee numeric(14,2),
    ADD COLUMN IF NOT EXISTS draft_fee numeric(14,2),
    ADD COLUMN IF NOT EXISTS misc_fee numeric(14,2),
    ADD COLUMN IF NOT EXISTS route_id integer,
    ADD COLUMN IF NOT EXISTS zone_id integer,
    ADD COLUMN IF NOT EXISTS receipt_id integer,
    ADD COLUMN IF NOT EXISTS migration_id integer,
    ADD COLUMN IF NOT EXISTS tow_fee numeric(14,2),
    ADD COLUMN IF NOT EXISTS qx_carid bigint,
    ADD COLUMN IF NOT EXISTS dpv_pool_price numeric(14,2),
    ADD COLUMN IF NOT EXISTS location_id integer,
    ADD COLUMN IF NOT EXISTS delivery_fee numeric(14,2),
    ADD COLUMN IF NOT EXISTS internet_fee numeric(14,2),
    ADD COLUMN IF NOT EXISTS tax_fee numeric(14,2),
    ADD COLUMN IF NOT EXISTS late_fee numeric(14,2),
    ADD COLUMN IF NOT EXISTS adv_vendor_payment_id integer,
    ADD COLUMN IF NOT EXISTS icn integer,
    ADD COLUMN IF NOT EXISTS title_code_id integer,
    ADD COLUMN IF NOT EXISTS dpv_original_id integer,
    ADD COLUMN IF NOT EXISTS dpv_new_id integer,
    ADD COLUMN IF NOT EXISTS vfp_id integer,
    ADD COLUMN IF NOT EXISTS vfp_saleline_id integer,
    ADD COLUMN IF NOT EXISTS gate_fee numeric(14,2),
    ADD COLUMN IF NOT EXISTS load_fee numeric(14,2),
    ADD COLUMN IF NOT EXISTS storage_fee numeric(14,2),
    ADD COLUMN IF NOT EXISTS renege_fee numeric(14,2),
    ADD COLUMN IF NOT EXISTS title_fee numeric(14,2),
    ADD COLUMN IF NOT EXISTS mitchell_transid bigint,
    ADD COLUMN IF NOT EXISTS salvage_quote numeric(14,2),
    ADD COLUMN IF NOT EXISTS book_value numeric(14,2),
    ADD COLUMN IF NOT EXISTS salvage_value numeric(14,2),
    ADD COLUMN IF NOT EXISTS tow_check_amt numeric(14,2),
    ADD COLUMN IF NOT EXISTS tow_miles numeric(14,2),
    ADD COLUMN IF NOT EXISTS network_id integer,
    ADD COLUMN IF NOT EXISTS network_assignment_id integer,
    ADD COLUMN IF NOT EXISTS fp_company_id integer,
    ADD COLUMN IF NOT EXISTS fp_amount numeric(14,2),
    ADD COLUMN IF NOT EXISTS fp_paid_amount numeric(14,2),
    ADD COLUMN IF NOT EXISTS fp_user_id integer,
    ADD COLUMN IF NOT EXISTS fp_till_number numeric(14,2),
    ADD COLUMN IF NOT EXISTS general_hold integer,
    ADD COLUMN IF NOT EXISTS dovrel_pool_id integer,
    ADD COLUMN IF NOT EXISTS dovrel_inventory_id integer,
    ADD COLUMN IF NOT EXISTS sched_pickup_start_time integer,
    ADD COLUMN IF NOT EXISTS sched_pickup_end_time integer,
    ADD COLUMN IF NOT EXISTS qsale_amount numeric(14,2),
    ADD COLUMN IF NOT EXISTS delivery_miles numeric(14,2),
    ADD COLUMN IF NOT EXISTS buyback_qualified integer,
    ADD COLUMN IF NOT EXISTS buyback_seller_program integer,
    ADD COLUMN IF NOT EXISTS buyback_buyer_program integer,
    ADD COLUMN IF NOT EXISTS external_id bigint,
    ADD COLUMN IF NOT EXISTS copart_lot_stage integer,
    ADD COLUMN IF NOT EXISTS third_party_loss integer,
    ADD COLUMN IF NOT EXISTS refund_to_owner numeric(14,2),
    ADD COLUMN IF NOT EXISTS refund_to_insrance numeric(14,2),
    ADD COLUMN IF NOT EXISTS owner_deductible numeric(14,2),
    ADD COLUMN IF NOT EXISTS title_vendor_received_date timestamp,
    ADD COLUMN IF NOT EXISTS title_state_sent_date timestamp,
    ADD COLUMN IF NOT EXISTS title_state_received_date timestamp,
    ADD COLUMN IF NOT EXISTS created_date timestamp,
    ADD COLUMN IF NOT EXISTS call_date timestamp,
    ADD COLUMN IF NOT EXISTS recovery_date timestamp,
    ADD COLUMN IF NOT EXISTS release_date timestamp,
    ADD COLUMN IF NOT EXISTS pickup_date timestamp,
    ADD COLUMN IF NOT EXISTS sale_date timestamp,
    ADD COLUMN IF NOT EXISTS paid_date timestamp,
    ADD COLUMN IF NOT EXISTS closed_date timestamp,
    ADD COLUMN IF NOT EXISTS loss_date timestamp,
    ADD COLUMN IF NOT EXISTS dispatch_date timestamp,
    ADD COLUMN IF NOT EXISTS moved_to_lot_date timestamp,
    ADD COLUMN IF NOT EXISTS title_buyer_sent_date timestamp,
    ADD COLUMN IF NOT EXISTS vendor_paid_date timestamp,
    ADD COLUMN IF NOT EXISTS final_title_approval_req_date timestamp,
    ADD COLUMN IF NOT EXISTS final_title_approved_date timestamp,
    ADD COLUMN IF NOT EXISTS date_marked_readyforsale timestamp,
    ADD COLUMN IF NOT EXISTS delivery_date timestamp,
    ADD COLUMN IF NOT EXISTS dpv_paid_date timestamp,
    ADD COLUMN IF NOT EXISTS vendor_billed_date timestamp,
    ADD COLUMN IF NOT EXISTS offlot_date timestamp,
    ADD COLUMN IF NOT EXISTS manually_billed timestamp,
    ADD COLUMN IF NOT EXISTS aband_vendor_date timestamp,
    ADD COLUMN IF NOT EXISTS aband_application_date timestamp,
    ADD COLUMN IF NOT EXISTS return_request_date timestamp,
    ADD COLUMN IF NOT EXISTS nicb_reported_date timestamp,
    ADD COLUMN IF NOT EXISTS non_exec_title_in_date timestamp,
    ADD COLUMN IF NOT EXISTS accepted_date timestamp,
    ADD COLUMN IF NOT EXISTS mitchell_response_date timestamp,
    ADD COLUMN IF NOT EXISTS fp_paid_date timestamp,
    ADD COLUMN IF NOT EXISTS sched_pickup_date timestamp,
    ADD COLUMN IF NOT EXISTS qsale_start_date timestamp,
    ADD COLUMN IF NOT EXISTS qsale_end_date timestamp,
    ADD COLUMN IF NOT EXISTS delivery_request_date timestamp,
    ADD COLUMN IF NOT EXISTS delivery_delivered_date timestamp,
    ADD COLUMN IF NOT EXISTS buyback_seller_paid_date timestamp,
    ADD COLUMN IF NOT EXISTS buyback_buyer_paid_date timestamp,
    ADD COLUMN IF NOT EXISTS lien_start_date timestamp,
    ADD COLUMN IF NOT EXISTS lien_clear_date timestamp,
    ADD COLUMN IF NOT EXISTS release_to_date timestamp,
    ADD COLUMN IF NOT EXISTS police_release_date timestamp;

-- A stock number names one vehicle of its pool.
DROP INDEX IF EXISTS pl_inventory_pool_ctrl_ix;
CREATE UNIQUE INDEX IF NOT EXISTS pl_inventory_pool_ctrl_uk ON pl_inventory (pool_id, ctrl_num);
CREATE INDEX IF NOT EXISTS pl_inventory_stripped_claim_ix ON pl_inventory (pool_id, stripped_claim_num);

-- The office columns the editor reads through the vehicle's office and representative.
ALTER TABLE pl_orgbox
    ADD COLUMN IF NOT EXISTS nicb_code varchar(9),
    ADD COLUMN IF NOT EXISTS name_for_title varchar(60);
-- Offices are the entities a vehicle is filed under.
UPDATE pl_orgbox_type SET is_office = 1 WHERE id = 1 AND is_office IS NULL;

-- The vendor companies of a vendor domain.
CREATE OR REPLACE VIEW vw_pl_company_vendor WITH (security_invoker = true) AS
SELECT c.id, c.name, c.code, c.domain_id, c.active
FROM pl_company c
WHERE nvl(c.is_vendor, 1) <> 0;

-- Which offices a vendor fee plan applies to.
CREATE OR REPLACE VIEW v_pl_vfp_office WITH (security_invoker = true) AS
SELECT o.vfp_id, o.office_id AS orgbox_id
FROM pl_vfp_office o;

-- The vendors' organisation entities with their company: the payee offices of tow calls.
CREATE OR REPLACE VIEW vw_pl_vendor_orgbox WITH (security_invoker = true) AS
SELECT o.id, o.type, o.name, o.address1, o.address2, o.city, o.state, o.zip, o.phone, o.fax, o.email,
       o.active, c.code AS num, c.id AS company_id, c.name AS company_name, c.domain_id
FROM pl_orgbox o
JOIN pl_company c ON c.id = o.company_id
WHERE nvl(c.is_vendor, 1) <> 0;

-- The names of primary damage, the same for every pool.
CREATE TABLE IF NOT EXISTS cardamage (
    damageid integer PRIMARY KEY,
    name varchar(50) NOT NULL
);
SELECT public.restrict_to_admins('cardamage');
INSERT INTO cardamage (damageid, name) VALUES
    (1, 'FRONT END'), (2, 'REAR END'), (3, 'SIDE'), (4, 'ALL OVER'), (5, 'ROLLOVER'), (6, 'UNDERCARRIAGE'),
    (7, 'BURN'), (8, 'BURN - ENGINE'), (9, 'BURN - INTERIOR'), (10, 'HAIL'), (11, 'WATER/FLOOD'),
    (12, 'VANDALISM'), (13, 'STRIPPED'), (14, 'MECHANICAL'), (15, 'MINOR DENT/SCRATCHES'),
    (16, 'NORMAL WEAR'), (17, 'TOP/ROOF'), (18, 'THEFT RECOVERY'), (19, 'BIOHAZARD'), (20, 'UNKNOWN')
ON CONFLICT (damageid) DO NOTHING;

-- Phrases the damage memos complete from: type 1 damaged parts, 2 missing parts, 3 comments.
-- A phrase is plain text or an abbreviation, "=" and its expansion.
CREATE SEQUENCE IF NOT EXISTS seq_qx_partslist;
CREATE TABLE IF NOT EXISTS qx_partslist (
    id integer PRIMARY KEY DEFAULT nextval('seq_qx_partslist'),
    stringtype integer NOT NULL CHECK (stringtype IN (1, 2, 3)),
    stext varchar(200) NOT NULL
);
CREATE INDEX IF NOT EXISTS qx_partslist_type_ix ON qx_partslist (stringtype);
SELECT public.restrict_to_admins('qx_partslist');

-- The index of the file store: one row per stored file, written by the application server as
-- it stores and deletes files, so that lists can find vehicles by their stored documents.
-- object_type is the store's type without its application ("CARPHOTOS"); filecategory is the
-- document type of a document's name (<id>_<TYPE>_<time>_<n>.<ext>), "PHOTO" for other JPEG
-- files and "FILE" for the rest.
CREATE SEQUENCE IF NOT EXISTS seq_s3file;
CREATE TABLE IF NOT EXISTS s3file (
    id bigint PRIMARY KEY DEFAULT nextval('seq_s3file'),
    application varchar(20) NOT NULL DEFAULT 'ZELTO',
    object_type varchar(40) NOT NULL,
    object_id bigint NOT NULL,
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    filename varchar(255) NOT NULL,
    filecategory varchar(100),
    filesize bigint,
    ddate timestamp NOT NULL DEFAULT sysdate(),
    UNIQUE (object_type, object_id, filename)
);
CREATE INDEX IF NOT EXISTS s3file_pool_type_ix ON s3file (pool_id, object_type, filecategory);
CREATE INDEX IF NOT EXISTS s3file_pool_date_ix ON s3file (pool_id, ddate);
SELECT public.restrict_to_pool('s3file', 'pool_id = (SELECT quendrix.session_pool_id())');
-- Sessions read the index; only the server's file store writes it, through the function below.
REVOKE INSERT, UPDATE, DELETE ON s3file FROM zelto_user, zelto_admin;

-- Records that the session stored (iaction 'ADD') or deleted ('DELETE') a file of an owner of its
-- pool; the owner is checked as the file store checks it, so a session cannot index what is
-- not its own.
CREATE FUNCTION file_store_index(iaction text, iobject_type text, iowner_id bigint, ifile_name text,
                                 ifile_size bigint) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool integer := quendrix.session_pool_id();
    kind text := upper(regexp_replace(iobject_type, '^[^.]*\.', ''));
    category text;
BEGIN
    IF pool IS NULL OR NOT quendrix.file_store_owner_in_pool(iobject_type, iowner_id) THEN
        RAISE EXCEPTION 'Stored files of % % are not of the session''s pool', iobject_type, iowner_id
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF upper(iaction) = 'DELETE' THEN
        DELETE FROM quendrix.s3file f
        WHERE f.object_type = kind AND f.object_id = iowner_id AND f.filename = ifile_name;
        RETURN;
    END IF;
    category := CASE
        WHEN ifile_name ~ '^[0-9]+_[A-Za-z0-9 &#()+-]+_[0-9]{14}_[0-9]+\.' THEN
            upper(substring(ifile_name FROM '^[0-9]+_([A-Za-z0-9 &#()+-]+)_[0-9]{14}_'))
        WHEN upper(ifile_name) LIKE '%.JPG' THEN 'PHOTO'
        ELSE 'FILE' END;
    INSERT INTO quendrix.s3file (object_type, object_id, pool_id, filename, filecategory, filesize)
    VALUES (kind, iowner_id, pool, ifile_name, category, ifile_size)
    ON CONFLICT (object_type, object_id, filename)
    DO UPDATE SET filecategory = EXCLUDED.filecategory, filesize = EXCLUDED.filesize, ddate = sysdate(),
                  pool_id = EXCLUDED.pool_id;
END
$$;
REVOKE ALL ON FUNCTION file_store_index(text, text, bigint, text, bigint) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION file_store_index(text, text, bigint, text, bigint) TO zelto_user, zelto_admin;

-- A closed vehicle (action_pending 0) is changed only by the administrator tier: an ordinary
-- session's update of it is refused, whatever client sent it. Procedures that run with their
-- owner's rights are the server's own work and pass.
CREATE FUNCTION pl_inventory_refuse_closed() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF OLD.action_pending = 0 AND current_user = 'zelto_session_user' AND NOT quendrix.session_is_admin() THEN
        RAISE EXCEPTION 'This Vehicle is closed!!! You cannot EDIT/CHANGE its data!!!'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;
DROP TRIGGER IF EXISTS pl_inventory_refuse_closed ON pl_inventory;
CREATE TRIGGER pl_inventory_refuse_closed BEFORE UPDATE ON pl_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_inventory_refuse_closed();

-- The next stock number of the pool. The counter's row stays locked until the caller's
-- transaction ends, so concurrent callers queue; a number a vehicle already carries (typed by
-- hand or loaded from elsewhere) is passed over, so the new one is free.
CREATE OR REPLACE FUNCTION pl_get_next_ctrl_num(pool_id integer, OUT result bigint)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
BEGIN
    LOOP
        UPDATE pl_pool p SET ctrl_num = nvl(p.ctrl_num, 0) + 1
        WHERE p.id = pl_get_next_ctrl_num.pool_id
        RETURNING p.ctrl_num INTO result;
        IF NOT FOUND THEN
            RAISE EXCEPTION 'Pool % does not exist', pl_get_next_ctrl_num.pool_id;
        END IF;
        EXIT WHEN NOT EXISTS (SELECT 1 FROM pl_inventory i
                              WHERE i.pool_id = pl_get_next_ctrl_num.pool_id AND i.ctrl_num = result);
    END LOOP;
END
$$;

-- The claim number as the searches compare it: upper case, letters and digits only.
CREATE FUNCTION pl_inventory_strip_claim() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    NEW.stripped_claim_num := nullif(upper(regexp_replace(coalesce(NEW.claim_num, ''), '[^A-Za-z0-9]', '', 'g')), '');
    RETURN NEW;
END
$$;
CREATE TRIGGER pl_inventory_strip_claim BEFORE INSERT OR UPDATE OF claim_num ON pl_inventory
    FOR EACH ROW WHEN (NEW.claim_num IS NOT NULL) EXECUTE FUNCTION pl_inventory_strip_claim();
UPDATE pl_inventory SET stripped_claim_num = upper(regexp_replace(claim_num, '[^A-Za-z0-9]', '', 'g'))
WHERE claim_num IS NOT NULL AND stripped_claim_num IS NULL;
