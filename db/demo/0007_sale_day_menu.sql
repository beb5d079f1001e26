-- Demo: the sale lines that run in today's sale, so the Sale Day menu's Virtual Bidding lists
-- them, and the bid steps of virtual bidding.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_auction_sale_line (auction_id, sale_line_id, sale_line_label)
SELECT a.id, sl.id, NULL
FROM pl_auction a
JOIN pl_pool p ON p.id = a.pool_id AND p.code = 'DEMO'
JOIN pl_sale_line sl ON sl.pool_id = p.id
WHERE trunc(a.the_date) = trunc(sysdate()) AND upper(a.type) = 'REGULAR';

INSERT INTO pl_virbid_increment (pool_id, min_amount, increment)
SELECT p.id, v.min_amount, v.increment
FROM (VALUES (0, 25), (1000, 50), (5000, 100)) AS v (min_amount, increment)
JOIN pl_pool p ON p.code = 'DEMO';
