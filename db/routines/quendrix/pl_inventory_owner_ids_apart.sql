-- after: 0002_users_and_roles
-- The owner's date of birth, social security number and driver licence a statement writes on a
-- vehicle are kept in pl_inventory_owner_ids, which only the sessions allowed to see them read;
-- the vehicle's own columns stay empty, so no list or "select *" of vehicles carries them.
CREATE OR REPLACE FUNCTION quendrix.pl_inventory_owner_ids_apart()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF NEW.owner_dob IS NULL AND NEW.owner_ssn IS NULL AND NEW.owner_driver_lic IS NULL THEN
        RETURN NEW;
    END IF;
    INSERT INTO pl_inventory_owner_ids AS o (inventory_id, owner_dob, owner_ssn, owner_driver_lic)
    VALUES (NEW.id, NEW.owner_dob, NEW.owner_ssn, NEW.owner_driver_lic)
    ON CONFLICT (inventory_id) DO UPDATE
        SET owner_dob = coalesce(EXCLUDED.owner_dob, o.owner_dob),
            owner_ssn = coalesce(EXCLUDED.owner_ssn, o.owner_ssn),
            owner_driver_lic = coalesce(EXCLUDED.owner_driver_lic, o.owner_driver_lic);
    NEW.owner_dob := NULL;
    NEW.owner_ssn := NULL;
    NEW.owner_driver_lic := NULL;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_inventory_owner_ids_apart() FROM PUBLIC;
