-- Demo: the demo pool's buyer accounting of the month of its latest sale: what the bidders of its
-- buyer companies bought in it.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

SELECT pkg_pl_accounting.write_buyer_rows(NULL, p.id, date_trunc('month', max(i.sale_date)))
FROM pl_pool p
JOIN pl_inventory i ON i.pool_id = p.id AND i.buyer_id IS NOT NULL AND i.sale_date IS NOT NULL
WHERE p.code = 'DEMO'
GROUP BY p.id;
