-- after: 0001_base
-- A closed vehicle's charges: a clerk neither adds, changes nor removes one; an administrator's
-- change is recorded. Rows that go with a vehicle deleted by the pool are the vehicle's rules'.
CREATE OR REPLACE FUNCTION quendrix.pl_inventory_charges_closed()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    closed boolean := (TG_OP <> 'INSERT' AND quendrix.pl_vehicle_is_closed(OLD.inventory_id))
                      OR (TG_OP <> 'DELETE' AND quendrix.pl_own_vehicle_is_closed(NEW.inventory_id));
BEGIN
    IF NOT closed OR quendrix.session_pool_id() IS NULL OR (TG_OP = 'DELETE' AND pg_trigger_depth() > 1) THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF quendrix.session_is_clerk() THEN
        RAISE EXCEPTION 'This Vehicle is closed!!! You cannot EDIT/CHANGE its data!!!'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF TG_OP = 'DELETE' THEN
        PERFORM quendrix.record_money_exception('CHANGE_CLOSED_CHARGE', OLD.id, OLD.inventory_id, OLD.charge_name,
                                                OLD.amount, NULL);
        RETURN OLD;
    END IF;
    IF TG_OP = 'INSERT' OR NEW.amount IS DISTINCT FROM OLD.amount THEN
        PERFORM quendrix.record_money_exception('CHANGE_CLOSED_CHARGE', NEW.id, NEW.inventory_id, NEW.charge_name,
                                                CASE WHEN TG_OP = 'UPDATE' THEN OLD.amount END, NEW.amount);
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_inventory_charges_closed() FROM PUBLIC;
