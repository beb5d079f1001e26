-- A will call or IF that waits for an answer, or was answered, leaves that state only through
-- the sale day's routines: a sale recorded (bid entry, the console, the desk's Confirm or
-- Accept) or the bid cleared, which takes the vehicle back to open. A session writing the row
-- itself may move it between waiting and called (the call editor, a decline) but not empty its
-- mark, which would leave a buyer and a bid on a vehicle that is neither sold nor on call, and
-- drop it from the will-call and IF desks unseen.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE FUNCTION pl_auction_inventory_keep_will_call() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF NOT pkg_pl_sale.session_connection() THEN
        RETURN NEW;
    END IF;
    IF nvl(OLD.is_sold, 0) <> 1 AND OLD.willcall IN ('Yes', 'Called')
       AND nvl(NEW.willcall, ' ') NOT IN ('Yes', 'Called')
       AND NOT pkg_pl_sale.has_pass(NEW.auction_id, NEW.inventory_id) THEN
        RAISE EXCEPTION 'Stock # % is on will call: its will call ends with a sale, a decline or a cleared bid, not by emptying it.',
            coalesce((SELECT i.ctrl_num::text FROM pl_inventory i WHERE i.id = OLD.inventory_id), OLD.inventory_id::text)
            USING ERRCODE = 'check_violation';
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION pl_auction_inventory_keep_will_call() FROM PUBLIC;
CREATE TRIGGER pl_auction_inventory_keep_will_call
    BEFORE UPDATE OF willcall ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_keep_will_call();
