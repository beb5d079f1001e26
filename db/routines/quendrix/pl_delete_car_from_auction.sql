-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_delete_car_from_auction(iauction bigint, iinventory bigint)
 RETURNS integer
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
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
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_delete_car_from_auction(iauction bigint, iinventory bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_delete_car_from_auction(iauction bigint, iinventory bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_delete_car_from_auction(iauction bigint, iinventory bigint) TO zelto_user;
