-- Demo: run-number layouts of the demo pool - 30 slots for each lane and 20 for any other line,
-- the first five prime with a fee of 50.00 and slot 13 blocked - laid onto the pool's regular
-- auctions from today on; in today's Lane A slots 6 to 8 are held for the first vendor of the
-- pool's vendor domain and slots 9 and 10 for that vendor's company type.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO pl_auction_reserves (auction_id, sale_line_id, seq_order, reserve_fee, pool_id, blocked, prime)
SELECT 0, l.sale_line_id, g, CASE WHEN g <= 5 THEN 50 ELSE 0 END, p.id, CASE WHEN g = 13 THEN 1 ELSE 0 END,
       CASE WHEN g <= 5 THEN 1 ELSE 0 END
FROM pl_pool p
CROSS JOIN LATERAL (SELECT s.id AS sale_line_id, 30 AS slots FROM pl_sale_line s WHERE s.pool_id = p.id
                    UNION ALL SELECT 0, 20) l
CROSS JOIN LATERAL generate_series(1, l.slots) g
WHERE p.code = 'DEMO';

INSERT INTO pl_auction_reserves (auction_id, sale_line_id, seq_order, reserve_fee, pool_id, blocked, prime)
SELECT a.id, asl.sale_line_id, r.seq_order, r.reserve_fee, a.pool_id, r.blocked, r.prime
FROM pl_auction a
JOIN pl_pool p ON p.id = a.pool_id AND p.code = 'DEMO'
JOIN pl_auction_sale_line asl ON asl.auction_id = a.id
JOIN pl_auction_reserves r ON r.pool_id = a.pool_id AND r.auction_id = 0
 AND r.sale_line_id = CASE WHEN EXISTS (SELECT 1 FROM pl_auction_reserves d WHERE d.pool_id = a.pool_id AND d.auction_id = 0
                                        AND d.sale_line_id = asl.sale_line_id) THEN asl.sale_line_id ELSE 0 END
WHERE a.the_date >= trunc(sysdate()) AND upper(trim(a.type)) NOT IN ('DIRECT SALE', 'NETWORK SALE');

WITH dealer AS (
    SELECT c.id, c.company_type_id FROM pl_company c JOIN pl_pool p ON p.code = 'DEMO' AND c.domain_id = p.vendor_domain_id
    WHERE c.is_vendor = 1 ORDER BY c.id LIMIT 1)
UPDATE pl_auction_reserves r
SET company_id = CASE WHEN r.seq_order BETWEEN 6 AND 8 THEN d.id END,
    company_type_id = CASE WHEN r.seq_order IN (9, 10) THEN d.company_type_id END
FROM dealer d, pl_auction a, pl_sale_line s
WHERE a.id = r.auction_id AND trunc(a.the_date) = trunc(sysdate()) AND s.id = r.sale_line_id AND s.sale_line_prefix = 'A'
  AND r.seq_order BETWEEN 6 AND 10;
