-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.pl_vendor_payment_network_settles()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    me constant integer := session_pool_id();
    stock integer;
    open_result numeric;
    paid numeric;
BEGIN
    IF me IS NULL OR NEW.type NOT IN (11, 13) OR nvl(NEW.payment_type_id, 0) <> 2 THEN
        RETURN NEW;
    END IF;
    -- One settlement of a vehicle at a time: the second waits here and then sees the first.
    SELECT i.ctrl_num INTO stock FROM pl_inventory i WHERE i.id = NEW.inventory_id AND i.pool_id = me FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Vehicle % is not a vehicle of this pool.', NEW.inventory_id USING ERRCODE = 'insufficient_privilege';
    END IF;
    SELECT d.network_final_result INTO open_result FROM v_pl_deficit d WHERE d.id = NEW.inventory_id;
    -- A row changed: what it settled before is open again for what it settles now.
    IF TG_OP = 'UPDATE' AND OLD.type IN (11, 13) AND OLD.inventory_id = NEW.inventory_id THEN
        open_result := nvl(open_result, 0) + CASE WHEN nvl(OLD.incoming, 0) = 0 THEN -OLD.amount ELSE OLD.amount END;
    END IF;
    paid := CASE WHEN nvl(NEW.incoming, 0) = 0 THEN -NEW.amount ELSE NEW.amount END;
    IF nvl(open_result, 0) = 0 OR sign(paid) <> sign(open_result) OR abs(paid) > abs(open_result) THEN
        RAISE EXCEPTION 'Stock # % has % open from its network sale: it takes no payment of %.',
            stock, to_char(nvl(open_result, 0), 'FM999999999990.00'), to_char(paid, 'FM999999999990.00')
            USING ERRCODE = 'check_violation';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_vendor_payment_network_settles() FROM PUBLIC;
