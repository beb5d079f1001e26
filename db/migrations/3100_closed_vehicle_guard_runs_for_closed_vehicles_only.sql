-- The closed-vehicle guard answered every update of every vehicle, open ones too, where it has
-- nothing to judge: a receipt of two thousand vehicles paid for its guard about half a second of
-- the database's time. It now runs only for a vehicle that was closed before the update; what
-- it refuses is unchanged.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
DROP TRIGGER IF EXISTS pl_inventory_refuse_closed ON pl_inventory;
CREATE TRIGGER pl_inventory_refuse_closed BEFORE UPDATE ON pl_inventory
    FOR EACH ROW WHEN (OLD.action_pending = 0) EXECUTE FUNCTION pl_inventory_refuse_closed();
