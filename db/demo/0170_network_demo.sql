-- Demo: the two pools as one network. The lakeland pool hands the vehicles on its Orlando
-- network yard to the west pool (one of them with its local copy there), and the west pool hands
-- two of its own to the lakeland pool, one not accepted yet and one picked up without a local
-- copy. No vehicle is added: the lists' counts stay as the other demo files make them. The
-- lakeland pool gets a network-sale auction for selling to the network pool as buyer.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Lakeland to west: the network twin (its west row is the local copy) and the other vehicle of
-- the Orlando yard, both picked up and locked for the network.
UPDATE pl_inventory i SET dovrel_pool_id = w.id, dovrel_locked = 1
FROM pl_pool d, pl_pool w
WHERE d.code = 'DEMO' AND w.code = 'DEMOW' AND i.pool_id = d.id AND i.claim_num IN ('SM-24-112080', 'GC-89081');

-- West to lakeland: an assignment not accepted yet, and a vehicle picked up without a copy.
UPDATE pl_inventory i SET dovrel_pool_id = d.id, dovrel_locked = 1
FROM pl_pool d, pl_pool w
WHERE d.code = 'DEMO' AND w.code = 'DEMOW' AND i.pool_id = w.id AND i.claim_num IN ('GC-89231', 'SM-24-109877');

-- A network-sale auction of the lakeland pool, for all its network yards, on its first sale line.
INSERT INTO pl_auction (pool_id, code, the_date, type, location_id)
SELECT p.id, 'NET-' || to_char(trunc(sysdate()) + 9, 'MMDD'), trunc(sysdate()) + 9, 'NETWORK SALE', -22
FROM pl_pool p WHERE p.code = 'DEMO';
INSERT INTO pl_auction_sale_line (auction_id, sale_line_id)
SELECT a.id, (SELECT min(s.id) FROM pl_sale_line s WHERE s.pool_id = p.id)
FROM pl_auction a JOIN pl_pool p ON p.id = a.pool_id
WHERE p.code = 'DEMO' AND a.type = 'NETWORK SALE';
