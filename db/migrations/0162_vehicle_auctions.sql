-- A vehicle's auctions: taking a vehicle out of an auction it did not sell in, and changing the
-- recorded bid amounts by hand, leave a line in the vehicle's change history. Taking it out is
-- decided here: the session needs the right to do so, and a vehicle that sold stays, also when it
-- sold after the list was read.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- One line of a vehicle's change history about its auction row, written with the owner's
-- rights: sessions only read the history.
CREATE FUNCTION pl_log_auction_inventory(ai pl_auction_inventory, iedit varchar, inotes varchar) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    me app_session_identity := session_identity();
BEGIN
    INSERT INTO pl_translog (userid, username, whystring, ipaddress, edittype, fk_type, fk_id, inventory_id, altkey,
                             notes, pool_id, appname)
    VALUES (me.user_id, me.user_name, left(current_setting('zelto.why', true), 255), host(inet_client_addr()), iedit,
            'PL_AUCTION_INVENTORY', ai.id, ai.inventory_id, ai.run_number, left(inotes, 2000), me.pool_id,
            current_setting('application_name', true));
END
$$;
REVOKE ALL ON FUNCTION pl_log_auction_inventory(pl_auction_inventory, varchar, varchar) FROM PUBLIC;

-- The bid amount and the high bid a user types in: never negative, and each change in the
-- history. The bidding routines, which keep the high bid during a sale, run with the owner's
-- rights and are not logged here: their bids are in pl_bid_history. The check runs with the
-- session's rights (to see who changes the row); it marks the row for the history line, which
-- is written with the owner's.
CREATE FUNCTION pl_auction_inventory_bid_edit() RETURNS trigger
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
    PERFORM set_config('zelto.auction_bid_edit', NEW.id::text, true);
    RETURN NEW;
END
$$;
CREATE TRIGGER pl_auction_inventory_bid_edit
    BEFORE UPDATE OF bid_amount, bidcurbid ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_bid_edit();

CREATE FUNCTION pl_auction_inventory_bid_log() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    changes text[] := ARRAY[]::text[];
BEGIN
    IF coalesce(current_setting('zelto.auction_bid_edit', true), '') <> NEW.id::text THEN
        RETURN NULL;
    END IF;
    PERFORM set_config('zelto.auction_bid_edit', '', true);
    IF NEW.bid_amount IS DISTINCT FROM OLD.bid_amount THEN
        changes := changes || format('Bid Amt: %s -> %s', coalesce(OLD.bid_amount::text, 'none'),
                                     coalesce(NEW.bid_amount::text, 'none'));
    END IF;
    IF NEW.bidcurbid IS DISTINCT FROM OLD.bidcurbid THEN
        changes := changes || format('High Bid: %s -> %s', coalesce(OLD.bidcurbid::text, 'none'),
                                     coalesce(NEW.bidcurbid::text, 'none'));
    END IF;
    IF cardinality(changes) > 0 THEN
        PERFORM pl_log_auction_inventory(NEW, 'UPD', format('Auction %s: %s', NEW.auction_id, array_to_string(changes, ', ')));
    END IF;
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION pl_auction_inventory_bid_log() FROM PUBLIC;
CREATE TRIGGER pl_auction_inventory_bid_log
    AFTER UPDATE OF bid_amount, bidcurbid ON pl_auction_inventory
    FOR EACH ROW EXECUTE FUNCTION pl_auction_inventory_bid_log();

-- "Delete From Auction...": the vehicle's row of that auction goes when the vehicle did not sell
-- there; the number of rows taken out (0 when it sold, or when the auction is not the
-- session's pool's).
CREATE FUNCTION pl_delete_car_from_auction(iauction integer, iinventory integer) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    ai pl_auction_inventory;
    auction_text text;
BEGIN
    -- Administrators always may; others unless their role's rules take the action away.
    IF NOT (session_is_admin() OR pl_session_action_right('actDeleteFromAuction')) THEN
        RAISE EXCEPTION 'You have no right to remove vehicles from auctions' USING ERRCODE = 'insufficient_privilege';
    END IF;
    SELECT to_char(a.the_date, 'YYYY-Mon-DD') || ' ' || coalesce(a.code, '') INTO auction_text
    FROM pl_auction a WHERE a.id = iauction AND a.pool_id = session_pool_id();
    IF NOT FOUND THEN
        RETURN 0;
    END IF;
    DELETE FROM pl_auction_inventory x
    WHERE x.auction_id = iauction AND x.inventory_id = iinventory AND nvl(x.is_sold, 0) = 0
    RETURNING x.* INTO ai;
    IF ai.id IS NULL THEN
        RETURN 0;
    END IF;
    PERFORM pl_log_auction_inventory(ai, 'DEL', format('Removed from auction %s (%s), run # %s',
                                                       iauction, auction_text, coalesce(ai.run_number, '-')));
    RETURN 1;
END
$$;

REVOKE ALL ON FUNCTION pl_delete_car_from_auction(integer, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_delete_car_from_auction(integer, integer) TO zelto_user, zelto_admin;
