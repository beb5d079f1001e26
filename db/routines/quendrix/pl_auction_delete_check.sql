-- after: 0001_base
-- An auction that holds vehicles is not deleted; its sale-line rows go with it. Nor is one that a
-- session deletes while internet bidders are registered to bid online in it: those
-- registrations go with it by cascade, where the session's own delete of them is refused (they
-- end only at the sign-in desk, pl_auction_buyers_keep_buyers).
CREATE OR REPLACE FUNCTION quendrix.pl_auction_delete_check()
 RETURNS trigger
 LANGUAGE plpgsql
AS $function$
DECLARE
    cars integer;
    online integer;
BEGIN
    SELECT count(*) INTO cars FROM pl_auction_inventory WHERE auction_id = OLD.id;
    IF cars > 0 THEN
        RAISE EXCEPTION 'You cannot Delete this Auction. The Auction contains % Vehicles.', cars;
    END IF;
    IF current_user IN ('zelto_session_user', 'zelto_session_admin') THEN
        SELECT count(*) INTO online FROM pl_auction_buyers WHERE auction_id = OLD.id AND nvl(online_bidder, 0) > 0;
        IF online > 0 THEN
            RAISE EXCEPTION 'You cannot Delete this Auction. % bidders are registered to bid online in it.', online
                USING ERRCODE = 'insufficient_privilege';
        END IF;
    END IF;
    RETURN OLD;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_auction_delete_check() FROM PUBLIC;
