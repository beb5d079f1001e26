-- The Assignments tab: the pool's vehicles not yet picked up with the names its grid shows, the
-- pool's stock numbering by name, and the move of an assignment to another pool of the same
-- vendor domain.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE INDEX IF NOT EXISTS pl_inventory_pool_waiting_ix ON pl_inventory (pool_id, ctrl_num)
    WHERE action_pending = 1 AND pickup_date IS NULL;
