-- after: 0037_condition_reports_and_online_bids
-- A vehicle with its seller, yard, inspection verdict, twelve photo names and the totals of its
-- condition-report problems: the head of the condition reports and car pages.
CREATE OR REPLACE VIEW vw_pl_inventory_cr_head WITH (security_invoker = true) AS
SELECT I.id, I.id AS inventory_id, I.pool_id, I.ctrl_num, I.vin, I.year, I.make, I.model, I.color, I.claim_num,
       I.license_plate_num, I.acv, I.minimum_bid, I.lot_row, I.lot_slot, I.moved_to_lot_date,
       I.cr_inspector, I.adjuster_comments, I.general_condition,
       I.picture1, I.picture2, I.picture3, I.picture4, I.picture5, I.picture6,
       I.picture7, I.picture8, I.picture9, I.picture10, I.picture11, I.picture12,
       VC.name AS vendor_name, VO.name AS vendor_office, LOC.name AS yard_name,
       CR.problems, CR.paint_hours, CR.labor_hours, CR.labor_amount, CR.parts_amount,
       CR.labor_amount + CR.parts_amount AS repair_amount
FROM pl_inventory I
LEFT JOIN pl_location LOC ON LOC.id = I.location_id
LEFT JOIN pl_orgbox VO ON VO.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = VO.company_id
CROSS JOIN LATERAL (
    SELECT count(*) AS problems, coalesce(sum(C.paint_hours), 0) AS paint_hours,
           coalesce(sum(C.labor_hours), 0) AS labor_hours, coalesce(sum(C.labor_amount), 0) AS labor_amount,
           coalesce(sum(C.parts_amount), 0) AS parts_amount
    FROM pl_inventory_cr C
    WHERE C.inventory_id = I.id
) CR;
ALTER VIEW quendrix.vw_pl_inventory_cr_head SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_inventory_cr_head FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_inventory_cr_head TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_inventory_cr_head TO zelto_user;
