-- A vehicle stored without a fee plan (the new assignment wizard stores it before the clerk picks
-- one) takes its vendor's default plan, so that the plan list opens on it and the vehicle is
-- charged by it unless the clerk picks another.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_inventory_default_vfp: its current text is db/routines/quendrix/pl_inventory_default_vfp.sql

CREATE TRIGGER pl_inventory_default_vfp BEFORE INSERT ON pl_inventory
    FOR EACH ROW WHEN (NEW.vfp_id IS NULL AND NEW.filing_id IS NOT NULL) EXECUTE FUNCTION pl_inventory_default_vfp();
