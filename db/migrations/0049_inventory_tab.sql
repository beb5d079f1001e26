-- The Inventory tab: the vehicles in stock with the names its grid shows, the fee plan each
-- vehicle's criteria point to, the vehicles by auction date, the current balance of a vehicle,
-- and the rule that an unbalanced vehicle is closed only by the administrator tier.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The balance the vehicle's settlement leaves: what the server's accounting keeps in fin_result.
CREATE OR REPLACE FUNCTION pl_get_fin_result_current(iid numeric) RETURNS numeric
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT nvl((SELECT I.fin_result FROM pl_inventory I WHERE I.id = iid), 0) $$;
GRANT EXECUTE ON FUNCTION pl_get_fin_result_current(numeric) TO zelto_user, zelto_admin;

-- Every vehicle with the date of each auction it was put into.
CREATE OR REPLACE VIEW vw_pl_auction_inventory WITH (security_invoker = true) AS
SELECT AI.inventory_id AS id, AI.auction_id, A.the_date, A.code AS auction_code
FROM pl_auction_inventory AI
JOIN pl_auction A ON A.id = AI.auction_id;

-- The fee plan a vehicle's vendor, office, value and age select: the vendor's first active,
-- not manual-only plan in its matching order whose dates, ACV and age take the vehicle and whose
-- offices (when it lists any) include the vehicle's office.
CREATE OR REPLACE VIEW v_pl_inventory_vfp WITH (security_invoker = true) AS
SELECT I.id, I.pool_id, I.vfp_id, nvl(I.vfp_id_manually_set, 0) AS vfp_id_manually_set,
       (SELECT P.id
        FROM pl_vfp P
        WHERE P.vendor_id = F.company_id
          AND nvl(P.active, 0) = 1
          AND nvl(P.only_manual, 0) = 0
          AND (P.startdate IS NULL OR P.startdate <= coalesce(I.created_date, localtimestamp))
          AND (P.enddate IS NULL OR P.enddate >= coalesce(I.created_date, localtimestamp))
          AND (P.acvmin IS NULL OR nvl(I.acv, 0) >= P.acvmin)
          AND (P.acvmax IS NULL OR nvl(I.acv, 0) <= P.acvmax)
          AND (P.agemin IS NULL OR extract(year FROM localtimestamp) - nvl(I.year, 0) >= P.agemin)
          AND (P.agemax IS NULL OR extract(year FROM localtimestamp) - nvl(I.year, 0) <= P.agemax)
          AND (NOT EXISTS (SELECT 1 FROM pl_vfp_office O WHERE O.vfp_id = P.id)
               OR EXISTS (SELECT 1 FROM pl_vfp_office O WHERE O.vfp_id = P.id AND O.office_id = I.filing_id))
        ORDER BY nvl(P.matching_order, 0), P.id
        LIMIT 1) AS caclulated_vfp_id
FROM pl_inventory I
LEFT JOIN pl_orgbox F ON F.id = I.filing_id;

-- The vehicles in stock: open and picked up. auction_id is the vehicle's auction, or -1 for a
-- vehicle ready for sale that no auction holds yet (the list paints those rows).
CREATE OR REPLACE VIEW v_pl_inventory WITH (security_invoker = true) AS
SELECT I.id, I.pool_id, I.ctrl_num, I.alt_stock_num, I.claim_num, I.stripped_claim_num, I.vin, I.year, I.make,
       I.model, I.color, I.acv, I.book_value, I.minimum_bid, I.drivable, I.option_run_drives, I.keys, I.keys_exempt,
       I.early_towing, I.call_date, I.pickup_date, I.moved_to_lot_date, I.title_state_received_date, I.sale_date,
       I.delivery_needed, I.lot_row, I.lot_slot, I.new_notes, I.name_for_title, I.icn, I.internal_status, I.vfp_id,
       I.paid_date, I.type, I.class, I.salvage_quote, I.primary_damage AS damage_code, I.loss_date,
       I.title_vendor_received_date, I.title_state_sent_date, I.final_title_approved_date, I.recovery_date,
       I.auction_date, I.vendor_billed_date, I.vendor_paid_date, nvl(I.legal_hold, 0) AS legal_hold,
       I.missing_parts, nvl(I.arbitration_flag, 0) AS arbitration_flag, I.mileage_current, I.insurance_ctrl_num,
       I.third_party_loss, I.dispatch_driver, I.readyforsale, I.date_marked_readyforsale, I.offlot_date,
       I.dpv_original_id, I.location_id, I.license_plate_num, I.action_pending, I.closed_date,
       nvl(I.needs_attention, 0) AS needs_attention, nvl(I.accepted, 1) AS accepted, I.picture1,
       I.dealer_car, I.repo_car, I.never_pickedup, I.return_request_date, I.aband_vendor_date,
       I.aband_application_date, I.created_date,
       CASE WHEN I.auction_id IS NOT NULL AND I.auction_id > 0 THEN I.auction_id
            WHEN nvl(I.readyforsale, 0) = 1 AND I.sale_date IS NULL THEN -1
            ELSE 0 END AS auction_id,
       L.short_name AS yard_name,
       VC.name AS vendor_name,
       F.name AS filing_entity_name,
       A.name AS adjuster_name, A.email AS adjuster_email, A.phone AS adjuster_phone,
       BC.code AS buyer_code, B.name AS buyer_name,
       P.plan_name AS vfp_name,
       trunc(sysdate()) - trunc(nvl(I.pickup_date, I.created_date)) AS age,
       CASE WHEN I.adjuster_id IS NOT NULL AND I.filing_id IS NOT NULL
                 AND NOT EXISTS (SELECT 1 FROM pl_orgbox_relationship R
                                 WHERE R.child_orgbox_id = I.adjuster_id AND R.parent_orgbox_id = I.filing_id)
            THEN 1 ELSE 0 END AS bad_office
FROM pl_inventory I
LEFT JOIN pl_location L ON L.id = I.location_id
LEFT JOIN pl_orgbox F ON F.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = F.company_id
LEFT JOIN pl_orgbox A ON A.id = I.adjuster_id
LEFT JOIN pl_orgbox B ON B.id = I.buyer_id
LEFT JOIN pl_company BC ON BC.id = B.company_id
LEFT JOIN pl_vfp P ON P.id = I.vfp_id
WHERE nvl(I.action_pending, 0) = 1 AND I.pickup_date IS NOT NULL;

-- The detail of the current vehicle also carries the states its status actions test and the
-- dates and contacts of its pages.
CREATE OR REPLACE VIEW v_pl_detail WITH (security_invoker = true) AS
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
       nvl(I.fin_result, 0) AS fin_result, I.dpv_original_id, I.dpv_new_id,
       nvl(I.legal_hold, 0) AS legal_hold, nvl(I.arbitration_flag, 0) AS arbitration_flag, I.return_request_date,
       I.never_pickedup, I.aband_vendor_date, I.aband_application_date, nvl(I.new_notes, 0) AS new_notes,
       I.engine, I.trim_level, I.mileage_current, I.license_plate_state, I.primary_damage, I.acv,
       I.minimum_bid, I.accepted_date, I.delivery_date, I.non_exec_title_in_date, I.final_title_approval_req_date,
       I.final_title_approved_date, I.date_marked_readyforsale, I.recovery_date, I.location_name, I.location_contact,
       I.location_county, I.location_id, L.name AS pool_location, A.fax AS adjuster_fax,
       A.cell_phone AS adjuster_cellphone, BC.code AS buyer_code, BC.name AS company_name, B.name AS buyer_name,
       B.phone AS buyer_phone, B.cell_phone AS buyer_cellphone, B.fax AS buyer_fax, B.email AS buyer_email
FROM pl_inventory I
LEFT JOIN pl_orgbox F ON F.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = F.company_id
LEFT JOIN pl_orgbox A ON A.id = I.adjuster_id
LEFT JOIN pl_location L ON L.id = I.location_id
LEFT JOIN pl_orgbox B ON B.id = I.buyer_id
LEFT JOIN pl_company BC ON BC.id = B.company_id
LEFT JOIN pl_auction AU ON AU.id = I.auction_id
LEFT JOIN pl_auction_inventory AI ON AI.auction_id = I.auction_id AND AI.inventory_id = I.id
LEFT JOIN pl_sale_line SL ON SL.id = AI.sale_line_id;

GRANT SELECT ON vw_pl_auction_inventory, v_pl_inventory_vfp, v_pl_inventory TO zelto_user, zelto_admin;

-- The Inventory tab reads the open vehicles of a pool; its sub-filters test the auctions and
-- the file index per vehicle.
CREATE INDEX IF NOT EXISTS pl_inventory_pool_open_ix ON pl_inventory (pool_id, ctrl_num)
    WHERE action_pending = 1 AND pickup_date IS NOT NULL;
CREATE INDEX IF NOT EXISTS pl_auction_inventory_inventory_ix ON pl_auction_inventory (inventory_id);
CREATE INDEX IF NOT EXISTS s3file_object_ix ON s3file (object_id);

-- Closing a vehicle whose balance is not settled is the administrator tier's decision: an
-- ordinary session's statement that closes it is refused, whichever client sent it. Cancelling
-- a donation that was never picked up closes the vehicle with its balance as it stands, which
-- the list asks the user to confirm. Procedures that run with their owner's rights pass.
CREATE OR REPLACE FUNCTION pl_inventory_close_balanced() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF current_user = 'zelto_session_user' AND NOT quendrix.session_is_admin()
       AND nvl(OLD.fin_result, 0) <> 0
       AND NOT (nvl(NEW.never_pickedup, 0) <> 0 AND nvl(OLD.never_pickedup, 0) = 0 AND NEW.pickup_date IS NULL) THEN
        RAISE EXCEPTION 'You CANNOT Close this UnBalanced Vehicle (Stock # %)!', NEW.ctrl_num
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;
DROP TRIGGER IF EXISTS pl_inventory_close_balanced ON pl_inventory;
CREATE TRIGGER pl_inventory_close_balanced BEFORE UPDATE OF action_pending ON pl_inventory
    FOR EACH ROW WHEN (coalesce(OLD.action_pending, 0) <> 0 AND coalesce(NEW.action_pending, 0) = 0)
    EXECUTE FUNCTION pl_inventory_close_balanced();

-- The balance is the server's accounting: an ordinary session does not set it, so it cannot
-- clear it to close a vehicle.
CREATE OR REPLACE FUNCTION pl_inventory_keep_balance() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF current_user = 'zelto_session_user' AND NOT quendrix.session_is_admin() THEN
        RAISE EXCEPTION 'The balance of a vehicle is kept by the accounting'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;
DROP TRIGGER IF EXISTS pl_inventory_keep_balance ON pl_inventory;
CREATE TRIGGER pl_inventory_keep_balance BEFORE UPDATE OF fin_result ON pl_inventory
    FOR EACH ROW WHEN (OLD.fin_result IS DISTINCT FROM NEW.fin_result)
    EXECUTE FUNCTION pl_inventory_keep_balance();

-- The columns "Set Vehicle Field Value..." may set for many vehicles at once (string type 27):
-- the column, its type code (S and the length for text, N number, D date) and its caption.
INSERT INTO qx_string (stringtype, skey, svalue, sdesc)
SELECT 27, c.skey, c.svalue, c.sdesc
FROM (VALUES ('INTERNAL_STATUS', 'S50', 'Internal Status'),
             ('LOT_ROW', 'S3', 'Row'),
             ('LOT_SLOT', 'S3', 'Slot'),
             ('COLOR', 'S30', 'Color'),
             ('MILEAGE_CURRENT', 'S12', 'Mileage'),
             ('TITLE_STATE', 'S2', 'Title State'),
             ('ACV', 'N', 'ACV'),
             ('MINIMUM_BID', 'N', 'Minimum Bid'),
             ('BOOK_VALUE', 'N', 'Book Value'),
             ('SALVAGE_QUOTE', 'N', 'Salvage Quote'),
             ('KEYS', 'N', 'Keys (1/0)'),
             ('READYFORSALE', 'N', 'Ready For Sale (1/0)'),
             ('DATE_MARKED_READYFORSALE', 'D', 'Date Marked Ready For Sale'),
             ('TITLE_VENDOR_RECEIVED_DATE', 'D', 'Original Title In'),
             ('TITLE_STATE_SENT_DATE', 'D', 'Original Title Out'),
             ('TITLE_STATE_RECEIVED_DATE', 'D', 'Final Title In'),
             ('OFFLOT_DATE', 'D', 'Off Lot Date'),
             ('VENDOR_BILLED_DATE', 'D', 'Vendor Billed Date')) AS c (skey, svalue, sdesc)
WHERE NOT EXISTS (SELECT 1 FROM qx_string q WHERE q.stringtype = 27 AND upper(q.skey) = c.skey);
