-- after: 0013_sale_day_documents
-- Internal tows (1 tow in, 2 relocation, 3 tow out) with their charges: the open ones of a kind,
-- those requested, paid or reimbursed between the two days.
CREATE OR REPLACE VIEW vw_pl_report_internal_tow WITH (security_invoker = true) AS
SELECT T.id AS internal_id, I.pool_id, I.id AS inventory_id, T.type_id,
       CASE T.type_id WHEN 1 THEN 'Tow In' WHEN 2 THEN 'Relocation' WHEN 3 THEN 'Tow Out' ELSE 'Other' END AS kind_name,
       T.request_date, T.pickup_date, T.delivery_date, T.paid_date, T.paid_document, T.reimbursment_date,
       T.reimbursment_document, CASE WHEN T.delivery_date IS NOT NULL THEN 'Delivered' WHEN T.pickup_date IS NOT NULL THEN 'Picked Up'
       ELSE 'Requested' END AS status, SY.name AS source_yard, DY.name AS dest_yard, TW.name AS tower_name, T.comments,
       (SELECT coalesce(sum(C.amount), 0) FROM pl_inventory_internal_charges C WHERE C.internal_id = T.id) AS amount
FROM pl_inventory_internal T
JOIN pl_inventory I ON I.id = T.inventory_id
LEFT JOIN pl_location SY ON SY.id = T.source_yard_id
LEFT JOIN pl_location DY ON DY.id = T.dest_yard_id
LEFT JOIN pl_company TW ON TW.id = T.tower_id;
ALTER VIEW quendrix.vw_pl_report_internal_tow SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_report_internal_tow FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_report_internal_tow TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_report_internal_tow TO zelto_user;
