-- The Assignments tab over a large pool. The list's condition "nvl(action_pending, 0) = 1" hid
-- the waiting vehicles' partial index from the planner: it read every vehicle, guessed a few
-- dozen rows and sorted the wide rows on disk. Written as "action_pending = 1" (the same rows:
-- a missing flag is not 1) the index hands over the pool's waiting vehicles already in stock
-- number order.
-- The fee plan a vehicle's criteria select is asked once per listed vehicle ("Wrong VFP ..."):
-- the vendor of the vehicle's office is now looked up by its key inside that question instead
-- of joining the office table, which the planner hashed whole on every call.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.v_pl_assignments: its current text is db/routines/quendrix/v_pl_assignments.sql
-- View quendrix.v_pl_inventory_vfp: its current text is db/routines/quendrix/v_pl_inventory_vfp.sql

-- The question takes the vendor's plans in matching order and stops at the first that fits; in
-- that order from the index, no plan list is sorted per vehicle.
CREATE INDEX IF NOT EXISTS pl_vfp_choice_ix ON pl_vfp (vendor_id, (nvl(matching_order, 0)), id);
