-- after: 0001_base
-- Owner's rights: the user's yard is read from app_users, which the sessions do not read. Both
-- yards are taken only when they are of the charge's own pool.
CREATE OR REPLACE FUNCTION quendrix.pl_company_charge_yard()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF NEW.location_id IS NULL AND NEW.inventory_id IS NOT NULL THEN
        SELECT I.location_id INTO NEW.location_id
        FROM pl_inventory I JOIN pl_location L ON L.id = I.location_id
        WHERE I.id = NEW.inventory_id AND I.pool_id = NEW.pool_id AND L.pool_id = NEW.pool_id;
    END IF;
    IF NEW.location_id IS NULL THEN
        SELECT U.location_id INTO NEW.location_id
        FROM app_users U JOIN pl_location L ON L.id = U.location_id
        WHERE U.id = session_user_id() AND L.pool_id = NEW.pool_id;
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_company_charge_yard() FROM PUBLIC;
