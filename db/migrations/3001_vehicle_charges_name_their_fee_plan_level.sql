-- A vehicle charge made by a global fee plan names the level of the plan that made it (10001
-- office, 10002 company, 10003 company type, 10004 sale line, 10005 yard, 10006 auction), as an
-- A/R charge does; the charge lists show it under "Created By".
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
ALTER TABLE pl_inventory_charges ADD COLUMN IF NOT EXISTS migration_id integer;
