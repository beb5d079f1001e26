-- A vehicle owner's date of birth, social security number and driver licence were columns of
-- pl_inventory, so every session of the pool read them (a role without tabs through the
-- protocol, any clerk through the Locate list's "select *"), though only the salvage exports of
-- the Reports tab send them anywhere. They now live in a table of their own whose rows only
-- administrators and users with the Reports tab read (pl_session_sees_owner_ids); others read no
-- row there and the vehicle's own columns, which a trigger keeps empty, read null. What a
-- statement writes into those columns goes to the new table.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_session_sees_owner_ids: its current text is db/routines/quendrix/pl_session_sees_owner_ids.sql
-- Routine quendrix.pl_inventory_owner_ids_apart: its current text is db/routines/quendrix/pl_inventory_owner_ids_apart.sql
CREATE TABLE pl_inventory_owner_ids (
    -- Deferred: the trigger writes the row before the vehicle it belongs to is inserted.
    inventory_id integer PRIMARY KEY REFERENCES pl_inventory (id) ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
    owner_dob timestamp,
    owner_ssn varchar(11),
    owner_driver_lic varchar(30)
);
COMMENT ON TABLE pl_inventory_owner_ids IS 'owner: pool
The private identity data of a vehicle''s owner, read only by the sessions allowed to see it.';
GRANT SELECT ON pl_inventory_owner_ids TO zelto_user, zelto_admin;
SELECT public.restrict_to_pool('pl_inventory_owner_ids',
    'EXISTS (SELECT 1 FROM quendrix.pl_inventory i WHERE i.id = inventory_id) AND quendrix.pl_session_sees_owner_ids()');
INSERT INTO pl_inventory_owner_ids (inventory_id, owner_dob, owner_ssn, owner_driver_lic)
SELECT id, owner_dob, owner_ssn, owner_driver_lic FROM pl_inventory
WHERE owner_dob IS NOT NULL OR owner_ssn IS NOT NULL OR owner_driver_lic IS NOT NULL;
ALTER TABLE pl_inventory DISABLE TRIGGER USER;
UPDATE pl_inventory SET owner_dob = NULL, owner_ssn = NULL, owner_driver_lic = NULL
WHERE owner_dob IS NOT NULL OR owner_ssn IS NOT NULL OR owner_driver_lic IS NOT NULL;
ALTER TABLE pl_inventory ENABLE TRIGGER USER;
CREATE TRIGGER pl_inventory_owner_ids_apart BEFORE INSERT OR UPDATE OF owner_dob, owner_ssn, owner_driver_lic ON pl_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_inventory_owner_ids_apart();
