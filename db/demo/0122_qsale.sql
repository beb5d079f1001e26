-- Demo: the demo pool offers quick sales, and two unsold vehicles are on offer at a price.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

UPDATE pl_pool SET qsale_active = 1 WHERE code = 'DEMO';

UPDATE pl_inventory i
SET qsale_flag = 1, qsale_amount = 900 + 300 * s.n, qsale_start_date = trunc(sysdate()) - 2,
    qsale_end_date = trunc(sysdate()) + 12, qsale_notes = 'Quick sale at the listed price'
FROM (SELECT i2.id, row_number() OVER (ORDER BY i2.ctrl_num) AS n
      FROM pl_inventory i2
      JOIN pl_pool p ON p.id = i2.pool_id AND p.code = 'DEMO'
      WHERE i2.sale_date IS NULL AND nvl(i2.action_pending, 0) <> 0 AND nvl(i2.legal_hold, 0) = 0
      ORDER BY i2.ctrl_num
      LIMIT 2) s
WHERE i.id = s.id;
