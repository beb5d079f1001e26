-- The Assignments tab: the pool's vehicles not yet picked up with the names its grid shows, the
-- pool's stock numbering by name, and the move of an assignment to another pool of the same
-- vendor domain.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.v_pl_assignments: its current text is db/routines/quendrix/v_pl_assignments.sql

CREATE INDEX IF NOT EXISTS pl_inventory_pool_waiting_ix ON pl_inventory (pool_id, ctrl_num)
    WHERE action_pending = 1 AND pickup_date IS NULL;
-- Routine quendrix.ufn_pl_get_next_ctrl_num: its current text is db/routines/quendrix/ufn_pl_get_next_ctrl_num.sql
-- Routine quendrix.pl_transfer_assignment: its current text is db/routines/quendrix/pl_transfer_assignment.sql
