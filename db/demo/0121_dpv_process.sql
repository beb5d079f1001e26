-- Demo: three sold vehicles of the demo pool wait for the DPV run, two with the price the pool
-- pays and one without (the run counts it and leaves it for its price), so that the Locate
-- tab's DPV finds and "Execute DPV Process..." have work.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

UPDATE pl_inventory i
SET dpv_ready_to_pay = 1,
    dpv_pool_price = CASE WHEN s.n < 3 THEN 1250 * s.n END
FROM (SELECT i2.id, row_number() OVER (ORDER BY i2.ctrl_num) AS n
      FROM pl_inventory i2
      JOIN pl_pool p ON p.id = i2.pool_id AND p.code = 'DEMO'
      WHERE i2.sale_date IS NOT NULL AND i2.dpv_new_id IS NULL AND i2.dpv_original_id IS NULL AND i2.dpv_paid_date IS NULL
        AND i2.adjuster_id IS DISTINCT FROM p.dpv_adjuster_id
      ORDER BY i2.ctrl_num
      LIMIT 3) s
WHERE i.id = s.id;
