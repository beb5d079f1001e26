-- after: 0980_journal_from_the_money
-- Payments made to vendors for their vehicles (proceeds, losses, advances), with the run that
-- paid them when an advance run did (a run undone pays nothing). A voided check of a vehicle's
-- own paid nothing and is left out. Read as the session.
CREATE OR REPLACE VIEW vw_pl_report_vendor_check WITH (security_invoker = true) AS
SELECT VP.id AS payment_id, VP.pool_id, VP.the_date, trunc(VP.the_date) AS check_date, VP.type AS payment_kind,
       CASE VP.type WHEN 1 THEN 'Proceeds' WHEN 2 THEN 'Prepaid' WHEN 3 THEN 'Loss on Sale' ELSE 'Other' END AS kind_name,
       coalesce(nullif(VP.num, ''), '(No Check #)') AS check_num, nvl(VP.incoming, 0) AS incoming,
       CASE WHEN nvl(VP.incoming, 0) <> 0 THEN VP.amount ELSE -VP.amount END AS signed_amount, VP.amount,
       VP.description, PT.name AS payment_type, ADV.id AS run_id, ADV.the_date AS run_date,
       I.id AS inventory_id, I.ctrl_num, I.year, I.make, I.model, nvl(I.not_vehicle, 0) AS not_vehicle, I.sale_date,
       I.bid_paid AS sale_amount, I.filing_id, O.name AS office_name, VC.id AS vendor_id, VC.name AS vendor_name,
       VC.company_type_id, I.location_id, L.name AS yard_name, L.network_pool
FROM pl_vendor_payment VP
JOIN pl_inventory I ON I.id = VP.inventory_id
LEFT JOIN pl_adv_vendor_payment ADV ON ADV.id = VP.migration_id AND ADV.pool_id = VP.pool_id AND ADV.undo_date IS NULL
LEFT JOIN pl_payment_type PT ON PT.id = VP.payment_type_id
LEFT JOIN pl_orgbox O ON O.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = O.company_id
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE coalesce(VP.amount, 0) <> 0 AND VP.voided_date IS NULL;
ALTER VIEW quendrix.vw_pl_report_vendor_check SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_report_vendor_check FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_report_vendor_check TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_report_vendor_check TO zelto_user;
