-- Two guards over settled money held only against the first statement a session sent:
-- - a tow paid or reimbursed by a run was judged settled by its dates alone, so a session could
--   blank the date (or mark the payment -1) and then delete the tow or rewrite its lines. A tow
--   a run paid is settled by its payment too, and a session's own statement leaves its payment
--   marks alone; the runs and their undo, routines of the owner's rights, still set them.
-- - a network settlement row was checked when written, not when changed: a small check could be
--   raised afterwards beyond what was open. Its amount, direction, type and vehicle are checked
--   on every change too, the row's own earlier share counting as open again.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE FUNCTION pl_inventory_internal_is_settled(r pl_inventory_internal) RETURNS boolean
LANGUAGE sql IMMUTABLE
SET search_path = pg_catalog, pg_temp
AS $$
    SELECT (r.paid_date IS NOT NULL OR r.reimbursment_date IS NOT NULL
            OR coalesce(r.paid_payment_id, 0) > 0 OR coalesce(r.reimbursment_payment_id, 0) > 0)
           AND r.paid_payment_id IS DISTINCT FROM -1
$$;
REVOKE ALL ON FUNCTION pl_inventory_internal_is_settled(pl_inventory_internal) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_inventory_internal_is_settled(pl_inventory_internal) TO zelto_user, zelto_admin;

CREATE OR REPLACE FUNCTION pl_inventory_internal_settled() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') OR NOT pl_inventory_internal_is_settled(OLD) THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP = 'DELETE' THEN
        RAISE EXCEPTION 'This charge is paid or reimbursed: it cannot be deleted.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF NEW.inventory_id IS DISTINCT FROM OLD.inventory_id OR NEW.tower_id IS DISTINCT FROM OLD.tower_id THEN
        RAISE EXCEPTION 'This charge is paid or reimbursed: its vehicle and tow company cannot change.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF NEW.paid_payment_id IS DISTINCT FROM OLD.paid_payment_id
       OR NEW.reimbursment_payment_id IS DISTINCT FROM OLD.reimbursment_payment_id THEN
        RAISE EXCEPTION 'This charge is paid or reimbursed: its payment is the run''s to change.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;
DROP TRIGGER settled_charge ON pl_inventory_internal;
CREATE TRIGGER settled_charge
    BEFORE UPDATE OF inventory_id, tower_id, paid_payment_id, reimbursment_payment_id OR DELETE ON pl_inventory_internal
    FOR EACH ROW EXECUTE FUNCTION pl_inventory_internal_settled();

CREATE OR REPLACE FUNCTION pl_inventory_internal_charges_settled() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') OR (TG_OP = 'DELETE' AND pg_trigger_depth() > 1) THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF EXISTS (SELECT 1 FROM pl_inventory_internal R
               WHERE R.id IN (CASE WHEN TG_OP <> 'INSERT' THEN OLD.internal_id END,
                              CASE WHEN TG_OP <> 'DELETE' THEN NEW.internal_id END)
                 AND pl_inventory_internal_is_settled(R)) THEN
        RAISE EXCEPTION 'This charge is paid or reimbursed: its lines cannot change.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END
$$;

CREATE OR REPLACE FUNCTION pl_vendor_payment_network_settles() RETURNS trigger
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
$$;
DROP TRIGGER pl_vendor_payment_network_settles ON pl_vendor_payment;
CREATE TRIGGER pl_vendor_payment_network_settles
    BEFORE INSERT OR UPDATE OF amount, incoming, type, payment_type_id, inventory_id ON pl_vendor_payment
    FOR EACH ROW EXECUTE FUNCTION pl_vendor_payment_network_settles();
