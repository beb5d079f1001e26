-- after: 0002_users_and_roles
-- The owner's date of birth, social security number and driver licence a statement writes on a
-- vehicle are kept in pl_inventory_owner_ids, which only the sessions allowed to see them read;
-- the vehicle's own columns are emptied again, so no list or "select *" of vehicles carries them.
-- It runs after the row is written: an INSERT ... ON CONFLICT DO NOTHING that names another
-- pool's vehicle fires the BEFORE triggers for a row that is never inserted, so only a row the
-- statement really wrote (and its row policy let through) may carry its values over.
CREATE OR REPLACE FUNCTION quendrix.pl_inventory_owner_ids_apart()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    INSERT INTO pl_inventory_owner_ids AS o (inventory_id, owner_dob, owner_ssn, owner_driver_lic)
    VALUES (NEW.id, NEW.owner_dob, NEW.owner_ssn, NEW.owner_driver_lic)
    ON CONFLICT (inventory_id) DO UPDATE
        SET owner_dob = coalesce(EXCLUDED.owner_dob, o.owner_dob),
            owner_ssn = coalesce(EXCLUDED.owner_ssn, o.owner_ssn),
            owner_driver_lic = coalesce(EXCLUDED.owner_driver_lic, o.owner_driver_lic);
    UPDATE pl_inventory SET owner_dob = NULL, owner_ssn = NULL, owner_driver_lic = NULL WHERE id = NEW.id;
    RETURN NULL;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_inventory_owner_ids_apart() FROM PUBLIC;
