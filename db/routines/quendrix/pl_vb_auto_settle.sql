-- after: 0002_users_and_roles
-- The auto-auctioneer's settlement at the end of its countdown, for the vehicle it stopped: the
-- internet bidder who holds the high bid buys at that bid (a will call below the minimum bid).
-- IRESULT: 0 no sale (no internet bidder holds the bid: the vehicle ran and is marked no sale on
-- the auction's date, so that it is not taken for one that never ran), 1 sold, 2 will call;
-- SWINNER: the audience's winner message.
CREATE OR REPLACE FUNCTION quendrix.pl_vb_auto_settle(iauctionid bigint, isalelineid bigint, iinventoryid bigint, OUT iresult integer, OUT swinner character varying)
 RETURNS record
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    line pl_auction_sale_line := pkg_pl_sale.lock_line(iauctionid, iinventoryid);
    ai pl_auction_inventory := pkg_pl_sale.lock_row(iauctionid, iinventoryid);
    minimum numeric;
    paddle integer;
    place varchar;
    reached boolean;
BEGIN
    iresult := 0;
    swinner := '';
    IF line.sale_line_id IS DISTINCT FROM isalelineid THEN
        RAISE EXCEPTION 'The vehicle is not in this sale line of the auction.';
    END IF;
    PERFORM pkg_pl_sale.require_stopped(line, iinventoryid);
    PERFORM pkg_pl_sale.refuse_sold(iauctionid, iinventoryid);
    -- Bidder 1 is the floor's opening bid: no internet winner.
    IF nvl(ai.biduserid, 0) < 2 OR nvl(ai.bidcurbid, 0) <= 0 THEN
        UPDATE pl_auction_inventory x
        SET no_sale_date = (SELECT a.the_date FROM pl_auction a WHERE a.id = iauctionid)
        WHERE x.id = ai.id;
        RETURN;
    END IF;
    PERFORM pl_auction_register_bidder(iauctionid, ai.biduserid, 1);
    -- The audience hears where the winner is from; a bidder whose office has no city or state
    -- is named instead (with the paddle), so the line never reads "Winner: , .".
    SELECT ab.paddle_num,
           coalesce(nullif(concat_ws(', ', nullif(trim(b.city), ''), nullif(trim(b.state), '')), ''),
                    concat_ws(', ', nullif(trim(b.name), ''), 'Paddle ' || ab.paddle_num))
    INTO paddle, place
    FROM pl_auction_buyers ab JOIN pl_orgbox b ON b.id = ab.buyer_id
    WHERE ab.auction_id = iauctionid AND ab.buyer_id = ai.biduserid;
    SELECT i.minimum_bid INTO minimum FROM pl_inventory i WHERE i.id = iinventoryid;
    reached := nvl(minimum, 0) > 0 AND minimum <= ai.bidcurbid;
    PERFORM pkg_pl_sale.record(ai, ai.biduserid, paddle, ai.bidcurbid, NULL,
                               CASE WHEN reached THEN 'No' ELSE 'Yes' END, NULL);
    iresult := CASE WHEN reached THEN 1 ELSE 2 END;
    swinner := format('Winner: %s. WillCall: %s', coalesce(place, ''), CASE WHEN reached THEN 'No' ELSE 'Yes' END);
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_vb_auto_settle(iauctionid bigint, isalelineid bigint, iinventoryid bigint, OUT iresult integer, OUT swinner character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_vb_auto_settle(iauctionid bigint, isalelineid bigint, iinventoryid bigint, OUT iresult integer, OUT swinner character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_vb_auto_settle(iauctionid bigint, isalelineid bigint, iinventoryid bigint, OUT iresult integer, OUT swinner character varying) TO zelto_user;
