-- after: 0043_car_editor
CREATE OR REPLACE VIEW vw_pl_report_vehicle WITH (security_invoker = true) AS
SELECT I.id, I.id AS inventory_id, I.pool_id, I.ctrl_num, I.claim_num, I.vin, I.year, I.make, I.model,
       nvl(I.not_vehicle, 0) AS not_vehicle, nvl(I.third_party_loss, 0) AS third_party, I.acv, I.keys, I.title_code,
       I.call_date, I.pickup_date, I.moved_to_lot_date, I.sale_date, I.paid_date, I.offlot_date, I.closed_date,
       I.vendor_paid_date, I.title_vendor_received_date, I.title_state_received_date, I.bid_paid AS sale_amount,
       I.location_city, I.location_state, I.location_zip, I.location_county,
       I.filing_id, VO.name AS office_name, VC.id AS vendor_id, VC.name AS vendor_name, VC.company_type_id,
       I.location_id, LOC.name AS yard_name, LOC.network_pool
FROM pl_inventory I
LEFT JOIN pl_location LOC ON LOC.id = I.location_id
LEFT JOIN pl_orgbox VO ON VO.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = VO.company_id;
ALTER VIEW quendrix.vw_pl_report_vehicle SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_report_vehicle FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_report_vehicle TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_report_vehicle TO zelto_user;
