-- Demo: the demo pool's accounting journal of two periods, the month of its latest sale and the
-- month before, for its vehicles, vendors and buyers (what creating "ALL" data of each writes).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

DELETE FROM pl_accounting a USING pl_pool p WHERE p.id = a.pool_id AND p.code = 'DEMO';

SELECT pkg_pl_accounting.write_car_rows(NULL, s.pool_id, m.month), pkg_pl_accounting.write_vendor_rows(NULL, s.pool_id, m.month),
       pkg_pl_accounting.write_buyer_rows(NULL, s.pool_id, m.month)
FROM (SELECT p.id AS pool_id, date_trunc('month', max(i.sale_date)) AS latest
      FROM pl_pool p JOIN pl_inventory i ON i.pool_id = p.id AND i.sale_date IS NOT NULL
      WHERE p.code = 'DEMO' GROUP BY p.id) s
CROSS JOIN LATERAL (VALUES (s.latest - interval '1 month'), (s.latest)) AS m(month);
