-- An INSERT ... ON CONFLICT DO NOTHING fires the BEFORE triggers of a row that is then never
-- inserted: the row policy's check passes for a row of the session's own pool, the conflict is
-- found on another pool's key, and the row goes, but whatever a BEFORE trigger of its owner's
-- rights wrote elsewhere stays. The owners' identity data of a vehicle and a partner's stored
-- passwords were written so, by the id the statement named. They are now written AFTER the row:
-- only a row the statement really wrote carries its values over, and the trigger empties (or
-- masks) the row's own columns again.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
DROP TRIGGER pl_inventory_owner_ids_apart ON pl_inventory;
CREATE TRIGGER pl_inventory_owner_ids_apart AFTER INSERT OR UPDATE OF owner_dob, owner_ssn, owner_driver_lic ON pl_inventory
    FOR EACH ROW WHEN (NEW.owner_dob IS NOT NULL OR NEW.owner_ssn IS NOT NULL OR NEW.owner_driver_lic IS NOT NULL)
    EXECUTE FUNCTION pl_inventory_owner_ids_apart();
DROP TRIGGER pl_network_credentials ON pl_network;
CREATE TRIGGER pl_network_credentials AFTER INSERT OR UPDATE ON pl_network
    FOR EACH ROW EXECUTE FUNCTION keep_credentials('in_password', 'out_password');
DROP TRIGGER pl_network_yards_credentials ON pl_network_yards;
CREATE TRIGGER pl_network_yards_credentials AFTER INSERT OR UPDATE ON pl_network_yards
    FOR EACH ROW EXECUTE FUNCTION keep_credentials('in_password', 'out_password');
