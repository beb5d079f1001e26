-- The guards on closed, paid and billed money hold for the session, whichever database role runs
-- the statement: a routine that runs with its owner's rights on a clerk's behalf is held to them
-- as the clerk's own statement is. A routine that must do one step a clerk may not do by hand
-- (moving a closed vehicle off the lot once its balance is checked) names that step for the
-- length of its own work, and only that step passes.
--
-- Money of a closed vehicle (its charges and vendor payments) and of a paid vehicle (its sale
-- amounts and buyer fees) is changed only by the administrator tier, and each such change is
-- recorded as an exceptional event. A vendor payment's direction is its "incoming" flag: its
-- amount is never negative; and once a receipt issued it, a clerk no longer changes or removes it.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- A step a routine takes on the session's behalf: set by the routine (it runs as the owner, who
-- alone may set it), read by the guards, cleared by the routine when its work is done. Sessions
-- can set no setting of their own.
CREATE FUNCTION owner_step_begin(istep text) RETURNS void
LANGUAGE sql
SET search_path = pg_catalog, pg_temp
AS $$ SELECT set_config('zelto.owner_step', istep, true) $$;
CREATE FUNCTION owner_step_end() RETURNS void
LANGUAGE sql
SET search_path = pg_catalog, pg_temp
AS $$ SELECT set_config('zelto.owner_step', '', true) $$;
CREATE FUNCTION owner_step_is(istep text) RETURNS boolean
LANGUAGE sql STABLE
SET search_path = pg_catalog, pg_temp
AS $$ SELECT coalesce(current_setting('zelto.owner_step', true), '') = istep $$;
REVOKE ALL ON FUNCTION owner_step_begin(text), owner_step_end() FROM PUBLIC;

CREATE OR REPLACE FUNCTION pl_inventory_refuse_closed() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF OLD.action_pending = 0 AND quendrix.session_is_clerk()
       AND NOT (quendrix.owner_step_is('move off lot')
                AND (to_jsonb(NEW) - 'offlot_date') = (to_jsonb(OLD) - 'offlot_date')) THEN
        RAISE EXCEPTION 'This Vehicle is closed!!! You cannot EDIT/CHANGE its data!!!'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;

CREATE OR REPLACE FUNCTION pl_inventory_close_balanced() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF nvl(OLD.fin_result, 0) <> 0 AND quendrix.session_is_clerk()
       AND NOT (nvl(NEW.never_pickedup, 0) <> 0 AND nvl(OLD.never_pickedup, 0) = 0 AND NEW.pickup_date IS NULL) THEN
        RAISE EXCEPTION 'You CANNOT Close this UnBalanced Vehicle (Stock # %)!', NEW.ctrl_num
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;

CREATE OR REPLACE FUNCTION pl_inventory_keep_balance() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF quendrix.session_is_clerk() THEN
        RAISE EXCEPTION 'The balance of a vehicle is kept by the accounting'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;

-- Moving a stored vehicle off the lot: also a closed one, once its balance is settled.
CREATE OR REPLACE FUNCTION pl_move_stored_off_lot(iinventoryid integer, iconfirmed integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    car record;
BEGIN
    SELECT i.id, i.ctrl_num, quendrix.pl_get_fin_result_current(i.id) AS balance INTO car
    FROM quendrix.pl_inventory i
    WHERE i.id = iinventoryid AND i.pool_id = quendrix.session_pool_id()
    FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The vehicle is not one of this auction.' USING ERRCODE = 'no_data_found';
    END IF;
    IF car.balance <> 0 AND (NOT quendrix.session_is_admin() OR nvl(iconfirmed, 0) <> 1) THEN
        RAISE EXCEPTION 'YOU CANNOT MOVE THIS UNBALANCED VEHICLE (Stock # %) OFF THE LOT!', car.ctrl_num
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    PERFORM quendrix.owner_step_begin('move off lot');
    UPDATE quendrix.pl_inventory SET offlot_date = sysdate() WHERE id = iinventoryid;
    PERFORM quendrix.owner_step_end();
END
$$;

-- One exceptional event about money changed where only the administrator tier may change it,
-- in the session's name.
CREATE FUNCTION record_money_exception(ievent varchar, iobject numeric, iinventory numeric, iname varchar,
                                       iold numeric, inew numeric) RETURNS void
LANGUAGE sql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    INSERT INTO quendrix.pl_exception_event (event_type, object_id, inventory_id, fee_name, old_value, new_value,
                                             user_id, pool_id)
    VALUES (ievent, iobject, iinventory, left(iname, 100), iold, inew, quendrix.session_user_id(),
            quendrix.session_pool_id())
$$;
REVOKE ALL ON FUNCTION record_money_exception(varchar, numeric, numeric, varchar, numeric, numeric) FROM PUBLIC;

-- The sale amounts and buyer fees of a paid vehicle (and its buyer and sale date) stay as the
-- buyer paid them; an administrator's change is recorded fee by fee.
CREATE FUNCTION pl_inventory_paid_money() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    before jsonb := to_jsonb(OLD);
    after jsonb := to_jsonb(NEW);
    col record;
BEGIN
    IF quendrix.session_pool_id() IS NULL THEN
        RETURN NEW;
    END IF;
    FOR col IN
        SELECT c.name, c.label
        FROM (VALUES ('bid_amt', 'BID AMOUNT'), ('bid_paid', 'SALE AMOUNT'), ('buyer_fee', 'BUYER FEE'),
                     ('draft_fee', 'DRAFT FEE'), ('misc_fee', 'MISC. FEE'), ('delivery_fee', 'DELIVERY FEE'),
                     ('internet_fee', 'INTERNET FEE'), ('tax_fee', 'SALES TAX'), ('late_fee', 'LATE FEE'),
                     ('gate_fee', 'GATE FEE'), ('load_fee', 'LOAD FEE'), ('storage_fee', 'STORAGE FEE'),
                     ('renege_fee', 'RENEGE FEE'), ('title_fee', 'TITLE FEE')) AS c (name, label)
        WHERE (before -> c.name) IS DISTINCT FROM (after -> c.name)
    LOOP
        IF quendrix.session_is_clerk() THEN
            RAISE EXCEPTION E'This Vehicle has already been PAID by the Buyer.\nYou cannot change any buyer fee or sale amount!'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        PERFORM quendrix.record_money_exception('CHANGE_BUYERFEES', NEW.id, NEW.id, col.label,
                                                (before ->> col.name)::numeric, (after ->> col.name)::numeric);
    END LOOP;
    IF quendrix.session_is_clerk()
       AND (NEW.buyer_id IS DISTINCT FROM OLD.buyer_id OR NEW.sale_date IS DISTINCT FROM OLD.sale_date) THEN
        RAISE EXCEPTION E'This Vehicle has already been PAID by the Buyer.\nYou cannot change its sale!'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION pl_inventory_paid_money() FROM PUBLIC;
CREATE TRIGGER pl_inventory_paid_money BEFORE UPDATE ON pl_inventory
    FOR EACH ROW WHEN (OLD.paid_date IS NOT NULL)
    EXECUTE FUNCTION pl_inventory_paid_money();

-- The closed state of a charge's or a payment's vehicle, read past the row policies (the link
-- policies keep a session to its own pool's vehicles).
CREATE FUNCTION pl_vehicle_is_closed(iinventory integer) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$ SELECT coalesce((SELECT i.action_pending = 0 FROM quendrix.pl_inventory i WHERE i.id = iinventory), false) $$;
REVOKE ALL ON FUNCTION pl_vehicle_is_closed(integer) FROM PUBLIC;

-- A closed vehicle's charges: a clerk neither adds, changes nor removes one; an administrator's
-- change is recorded. Rows that go with a vehicle deleted by the pool are the vehicle's rules'.
CREATE FUNCTION pl_inventory_charges_closed() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    closed boolean := (TG_OP <> 'INSERT' AND quendrix.pl_vehicle_is_closed(OLD.inventory_id))
                      OR (TG_OP <> 'DELETE' AND quendrix.pl_vehicle_is_closed(NEW.inventory_id));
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
$$;
REVOKE ALL ON FUNCTION pl_inventory_charges_closed() FROM PUBLIC;
CREATE TRIGGER pl_inventory_charges_closed BEFORE INSERT OR UPDATE OR DELETE ON pl_inventory_charges
    FOR EACH ROW EXECUTE FUNCTION pl_inventory_charges_closed();

-- A vehicle's vendor payments: never a negative amount; a closed vehicle's as its charges; one a
-- receipt issued changes only with its receipt (a clerk does not edit or remove it by hand).
CREATE FUNCTION pl_vendor_payment_guarded() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    closed boolean;
    issued boolean;
BEGIN
    IF quendrix.session_pool_id() IS NULL OR (TG_OP = 'DELETE' AND pg_trigger_depth() > 1) THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP <> 'DELETE' AND NEW.amount < 0 THEN
        RAISE EXCEPTION 'A vendor payment''s amount cannot be negative: its direction is Incoming or not'
            USING ERRCODE = 'check_violation';
    END IF;
    closed := (TG_OP <> 'INSERT' AND quendrix.pl_vehicle_is_closed(OLD.inventory_id))
              OR (TG_OP <> 'DELETE' AND quendrix.pl_vehicle_is_closed(NEW.inventory_id));
    issued := TG_OP <> 'INSERT' AND nvl(OLD.receipt_id, 0) > 0
              AND (TG_OP = 'DELETE' OR NEW.amount IS DISTINCT FROM OLD.amount OR NEW.incoming IS DISTINCT FROM OLD.incoming
                   OR NEW.type IS DISTINCT FROM OLD.type OR NEW.inventory_id IS DISTINCT FROM OLD.inventory_id);
    IF (closed OR issued) AND quendrix.session_is_clerk() THEN
        IF closed THEN
            RAISE EXCEPTION 'This Vehicle is closed!!! You cannot EDIT/CHANGE its data!!!'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        RAISE EXCEPTION 'This payment was issued by receipt %: it changes only with its receipt', OLD.receipt_id
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF closed OR issued THEN
        PERFORM quendrix.record_money_exception(
            CASE WHEN closed THEN 'CHANGE_CLOSED_VENDORPAYMENT' ELSE 'CHANGE_ISSUED_VENDORPAYMENT' END,
            CASE WHEN TG_OP = 'DELETE' THEN OLD.id ELSE NEW.id END,
            CASE WHEN TG_OP = 'DELETE' THEN OLD.inventory_id ELSE NEW.inventory_id END,
            CASE WHEN TG_OP = 'DELETE' THEN OLD.description ELSE NEW.description END,
            CASE WHEN TG_OP <> 'INSERT' THEN OLD.amount END,
            CASE WHEN TG_OP <> 'DELETE' THEN NEW.amount END);
    END IF;
    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END
$$;
REVOKE ALL ON FUNCTION pl_vendor_payment_guarded() FROM PUBLIC;
CREATE TRIGGER pl_vendor_payment_guarded BEFORE INSERT OR UPDATE OR DELETE ON pl_vendor_payment
    FOR EACH ROW EXECUTE FUNCTION pl_vendor_payment_guarded();

-- The history of bid amounts typed by hand, without a setting between the two triggers: the
-- check runs with the session's rights (a statement of the bidding routines, which run as the
-- owner, is not a hand edit) and hands the change to the history writer, which takes it only
-- from a trigger.
CREATE OR REPLACE FUNCTION pl_auction_inventory_bid_edit() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') THEN
        RETURN NEW;
    END IF;
    IF NEW.bid_amount < 0 OR NEW.bidcurbid < 0 THEN
        RAISE EXCEPTION 'A bid amount cannot be negative' USING ERRCODE = 'check_violation';
    END IF;
    RETURN NEW;
END
$$;

CREATE FUNCTION pl_log_bid_edit(old_row pl_auction_inventory, new_row pl_auction_inventory) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    changes text[] := ARRAY[]::text[];
BEGIN
    IF pg_trigger_depth() = 0 THEN
        RAISE EXCEPTION 'The bid history is written by the auction vehicle''s trigger only'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF new_row.bid_amount IS DISTINCT FROM old_row.bid_amount THEN
        changes := changes || format('Bid Amt: %s -> %s', coalesce(old_row.bid_amount::text, 'none'),
                                     coalesce(new_row.bid_amount::text, 'none'));
    END IF;
    IF new_row.bidcurbid IS DISTINCT FROM old_row.bidcurbid THEN
        changes := changes || format('High Bid: %s -> %s', coalesce(old_row.bidcurbid::text, 'none'),
                                     coalesce(new_row.bidcurbid::text, 'none'));
    END IF;
    IF cardinality(changes) > 0 THEN
        PERFORM pl_log_auction_inventory(new_row, 'UPD',
                                         format('Auction %s: %s', new_row.auction_id, array_to_string(changes, ', ')));
    END IF;
END
$$;
REVOKE ALL ON FUNCTION pl_log_bid_edit(pl_auction_inventory, pl_auction_inventory) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_log_bid_edit(pl_auction_inventory, pl_auction_inventory) TO zelto_user, zelto_admin;

CREATE OR REPLACE FUNCTION pl_auction_inventory_bid_log() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF current_user IN ('zelto_session_user', 'zelto_session_admin') THEN
        PERFORM quendrix.pl_log_bid_edit(OLD, NEW);
    END IF;
    RETURN NULL;
END
$$;
ALTER FUNCTION pl_auction_inventory_bid_log() SECURITY INVOKER;
