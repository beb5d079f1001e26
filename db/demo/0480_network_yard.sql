-- Demo: the west pool's Brandon yard stands for the lakeland pool, and the west pool's assignment
-- not accepted yet by the lakeland pool is not locked for the network, so the lakeland pool's
-- network vehicle editor may move that vehicle to the Brandon yard.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

UPDATE pl_location y SET dovrel_pool_id = d.id
FROM pl_pool d, pl_pool w
WHERE d.code = 'DEMO' AND w.code = 'DEMOW' AND y.pool_id = w.id AND y.short_name = 'BRN';

UPDATE pl_inventory i SET dovrel_locked = 0
FROM pl_pool d, pl_pool w
WHERE d.code = 'DEMO' AND w.code = 'DEMOW' AND i.pool_id = w.id AND i.dovrel_pool_id = d.id AND i.claim_num = 'GC-89231';
