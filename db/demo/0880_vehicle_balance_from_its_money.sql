-- Demo: the Inventory tab's vehicle with an open balance keeps it now that the balance is worked
-- out from the vehicle's money: the storage its vendor has not paid yet.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date)
SELECT i.id, 6, 'Storage', 85.00, trunc(sysdate()) - interval '5 days'
FROM pl_inventory i
JOIN pl_pool p ON p.id = i.pool_id AND p.code = 'DEMO'
WHERE i.ctrl_num = 1035 AND pl_get_fin_result_current(i.id) = 0;
