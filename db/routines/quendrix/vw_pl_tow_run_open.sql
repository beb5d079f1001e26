-- after: 0013_sale_day_documents
-- The open tows of the pool's vehicles that the two runs would pay, with what the run filters
-- on: the kind of tow, the delivery date, the item (vehicle or not), the destination yard and
-- whether it is a network yard, the vehicle's own yard and its sale, and the amount.
CREATE OR REPLACE VIEW vw_pl_tow_run_open WITH (security_invoker = true) AS
SELECT R.id AS internal_id, R.inventory_id, I.pool_id, R.type_id, R.tower_id, R.dest_yard_id,
       nvl(DY.network_pool, 0) AS dest_network, I.location_id, I.sale_date, nvl(I.not_vehicle, 0) AS not_vehicle,
       trunc(R.delivery_date) AS delivery_day, nvl(R.paid_payment_id, 0) AS paid_payment_id,
       nvl(R.reimbursment_payment_id, 0) AS reimbursment_payment_id,
       (SELECT coalesce(sum(X.amount), 0) FROM pl_inventory_internal_charges X WHERE X.internal_id = R.id) AS amount
FROM pl_inventory_internal R
JOIN pl_inventory I ON I.id = R.inventory_id
LEFT JOIN pl_location DY ON DY.id = R.dest_yard_id
WHERE R.type_id IN (1, 2, 3) AND R.delivery_date IS NOT NULL;
ALTER VIEW quendrix.vw_pl_tow_run_open SET (security_invoker=true);
REVOKE ALL ON quendrix.vw_pl_tow_run_open FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_tow_run_open TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_tow_run_open TO zelto_user;
