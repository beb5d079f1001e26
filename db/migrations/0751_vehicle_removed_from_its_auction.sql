-- A vehicle taken out of an auction from its auctions window no longer names that auction as its
-- current one: it points to the auction it is still placed in with the latest date, or to none,
-- as when it is taken off a sale line. It kept naming the auction it had left, so its editor
-- showed it there and the next sale or cleared bid looked for it in the wrong auction.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE FUNCTION pl_delete_car_from_auction(iauction integer, iinventory integer) RETURNS integer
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
    -- A closed vehicle's record stays as it is (the clerk cannot change it), as before.
    UPDATE pl_inventory i SET auction_id = pl_inventory_latest_auction(iinventory)
    WHERE i.id = iinventory AND i.auction_id = iauction AND i.pool_id = session_pool_id()
      AND nvl(i.action_pending, 1) <> 0;
    PERFORM pl_log_auction_inventory(ai, 'DEL', format('Removed from auction %s (%s), run # %s',
                                                       iauction, auction_text, coalesce(ai.run_number, '-')));
    RETURN 1;
END
$$;
REVOKE ALL ON FUNCTION pl_delete_car_from_auction(integer, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_delete_car_from_auction(integer, integer) TO zelto_user, zelto_admin;
