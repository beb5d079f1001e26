-- after: 0035_tow_calls_and_tow_checks
-- Tow calls of the chosen vendor (all, or one: its offices' company) and company type: each
-- vehicle towed with its charges and payments.
CREATE OR REPLACE VIEW vw_pl_report_tow_call WITH (security_invoker = true) AS
SELECT TC.pool_id, TC.id AS tow_call_id, TC.vendor_id, VC.name AS vendor_name, VC.company_type_id, TC.received_date,
       TC.cleared_date AS call_cleared, TD.id AS detail_id, TD.inventory_id, I.location_id, L.network_pool,
       coalesce(concat_ws(' ', TD.year, TD.make, TD.model), TD.vehicle_desc) AS vehicle, TD.arrived_date, TD.cleared_date,
       concat_ws(', ', TD.pickup_city, TD.pickup_state) AS pickup_place, TD.invoice_num,
       (SELECT coalesce(sum(C.amount), 0) FROM pl_tow_call_charges C WHERE C.tow_call_detail_id = TD.id) AS charges,
       (SELECT coalesce(sum(C.amount), 0) FROM pl_tow_call_charges C WHERE C.tow_call_detail_id = TD.id
        AND C.charge_type = 'Storage') AS storage,
       (SELECT coalesce(sum(C.amount), 0) FROM pl_tow_call_charges C WHERE C.tow_call_detail_id = TD.id
        AND C.charge_type = 'Storage' AND nvl(C.paid, 0) = 0) AS storage_unpaid,
       (SELECT max(C.paid_date) FROM pl_tow_call_charges C WHERE C.tow_call_detail_id = TD.id
        AND C.charge_type = 'Storage' AND nvl(C.paid, 0) <> 0) AS storage_paid_date,
       (SELECT coalesce(sum(P.amount), 0) FROM pl_tow_call_payments P WHERE P.tow_call_detail_id = TD.id) AS paid,
       (SELECT max(P.the_date) FROM pl_tow_call_payments P WHERE P.tow_call_detail_id = TD.id) AS paid_date
FROM pl_tow_call TC
JOIN pl_tow_call_details TD ON TD.tow_call_id = TC.id
LEFT JOIN pl_company VC ON VC.id = TC.vendor_id
LEFT JOIN pl_inventory I ON I.id = TD.inventory_id
LEFT JOIN pl_location L ON L.id = I.location_id
WHERE TC.cancel_date IS NULL;
ALTER VIEW quendrix.vw_pl_report_tow_call SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_report_tow_call FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_report_tow_call TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_report_tow_call TO zelto_user;
