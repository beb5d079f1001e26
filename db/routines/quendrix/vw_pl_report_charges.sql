-- after: 0026_vehicle_invoices_and_checks
-- The charges of a vehicle summed by kind: advance (type 5), auction or pool (6), tow (50) and
-- all of them.
CREATE OR REPLACE VIEW vw_pl_report_charges WITH (security_invoker = true) AS
SELECT C.inventory_id,
       sum(CASE WHEN C.charge_type_id = 5 THEN C.amount ELSE 0 END) AS advance_charges,
       sum(CASE WHEN C.charge_type_id = 6 THEN C.amount ELSE 0 END) AS pool_charges,
       sum(CASE WHEN C.charge_type_id = 50 THEN C.amount ELSE 0 END) AS tow_charges,
       sum(C.amount) AS total_charges, count(*) AS charge_count
FROM pl_inventory_charges C
GROUP BY C.inventory_id;
ALTER VIEW quendrix.vw_pl_report_charges SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_report_charges FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_report_charges TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_report_charges TO zelto_user;
