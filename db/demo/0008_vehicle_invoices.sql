-- Demo: the seller's charges on stock 1001 (sold last week for $4,250.00): an advance tow and
-- storage paid out before the sale, and the pool's seller fee. Net to the seller $3,795.00.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date)
SELECT i.id, v.charge_type_id, v.charge_name, v.amount, trunc(sysdate()) + v.days * interval '1 day'
FROM (VALUES
    (5, 'Advance tow', 185.00, -20),
    (50, 'Advance storage', 120.00, -10),
    (6, 'Seller fee', 150.00, -7)
) AS v (charge_type_id, charge_name, amount, days)
JOIN pl_pool p ON p.code = 'DEMO'
JOIN pl_inventory i ON i.pool_id = p.id AND i.ctrl_num = 1001;
