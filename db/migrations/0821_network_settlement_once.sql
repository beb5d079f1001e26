-- The network cars payment settles the open result of a network sale with one check row per
-- vehicle: proceeds in (type 11) or the loss on sale out (type 13), paid by check. Two clerks
-- working from lists read before either wrote could each write the whole result, and the vehicle
-- was settled twice. A session's settlement row now locks its vehicle and is refused when it
-- goes beyond what is still open: the wrong direction, more than the open amount, or nothing
-- open at all. The proceeds check entered with the network sale itself carries no payment type
-- and keeps its own rule (the clerk is asked when it differs from the result).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE FUNCTION pl_vendor_payment_network_settles() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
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
    paid := CASE WHEN nvl(NEW.incoming, 0) = 0 THEN -NEW.amount ELSE NEW.amount END;
    IF nvl(open_result, 0) = 0 OR sign(paid) <> sign(open_result) OR abs(paid) > abs(open_result) THEN
        RAISE EXCEPTION 'Stock # % has % open from its network sale: it takes no payment of %.',
            stock, to_char(nvl(open_result, 0), 'FM999999999990.00'), to_char(paid, 'FM999999999990.00')
            USING ERRCODE = 'check_violation';
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION pl_vendor_payment_network_settles() FROM PUBLIC;
CREATE TRIGGER pl_vendor_payment_network_settles BEFORE INSERT ON pl_vendor_payment FOR EACH ROW EXECUTE FUNCTION pl_vendor_payment_network_settles();
