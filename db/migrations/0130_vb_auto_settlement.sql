-- The auto-auctioneer's settlement of one vehicle at the end of its countdown, as one call: the
-- internet high bidder becomes an on-line bidder of the auction and buys the vehicle at the
-- current bid (sold when the bid reaches the minimum bid, else a will call). The function runs
-- with the caller's rights, so the row policies decide which vehicle it can reach.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- IRESULT: 0 nothing settled (no internet high bidder, or the vehicle was not reached),
-- 1 sold, 2 will call. SWINNER: the audience's winner message, empty for 0.
CREATE FUNCTION pl_vb_auto_settle(iauctionid integer, isalelineid integer, iinventoryid integer,
                                  OUT iresult integer, OUT swinner varchar)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    bidder integer;
    minimum numeric;
    current_bid numeric;
    paddle integer;
    place varchar;
    fee numeric;
    reached boolean;
    written integer;
BEGIN
    iresult := 0;
    swinner := '';
    SELECT ai.biduserid, i.minimum_bid, ai.bidcurbid INTO bidder, minimum, current_bid
    FROM pl_auction_inventory ai
    JOIN pl_inventory i ON i.id = ai.inventory_id
    WHERE ai.inventory_id = iinventoryid AND ai.auction_id = iauctionid
    FOR UPDATE OF ai;
    -- Bidder 1 is the floor's opening bid: no internet winner.
    IF NOT FOUND OR coalesce(bidder, 0) < 2 THEN
        RETURN;
    END IF;
    PERFORM pl_auction_register_bidder(iauctionid, bidder, 1);
    SELECT ab.paddle_num INTO paddle FROM pl_auction_buyers ab WHERE ab.auction_id = iauctionid AND ab.buyer_id = bidder;
    SELECT coalesce(b.city, '') || ', ' || coalesce(b.state, '') INTO place
    FROM pl_auction_buyers ab JOIN pl_orgbox b ON b.id = ab.buyer_id
    WHERE ab.auction_id = iauctionid AND ab.buyer_id = bidder;
    fee := usp_pl_calculate_buyer_fee(iauctionid, isalelineid, iinventoryid, bidder, current_bid);
    reached := coalesce(minimum, 0) > 0 AND minimum <= coalesce(current_bid, 0);
    -- A sale carries its amount like every other sale, so the vehicle gets it too.
    UPDATE pl_auction_inventory ai
    SET buyer_auction_id = paddle, buyer_id = bidder, bid_amount = ai.bidcurbid, buyer_fee = fee,
        willcall = CASE WHEN reached THEN 'No' ELSE 'Yes' END, willcall_choice = NULL,
        is_sold = CASE WHEN reached THEN 1 END, sale_amount = CASE WHEN reached THEN ai.bidcurbid END
    WHERE ai.inventory_id = iinventoryid AND ai.auction_id = iauctionid;
    GET DIAGNOSTICS written = ROW_COUNT;
    IF written <> 1 THEN
        RETURN;
    END IF;
    iresult := CASE WHEN reached THEN 1 ELSE 2 END;
    swinner := format('Winner: %s. WillCall: %s', coalesce(place, ''), CASE WHEN reached THEN 'No' ELSE 'Yes' END);
END
$$;
REVOKE ALL ON FUNCTION pl_vb_auto_settle(integer, integer, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_vb_auto_settle(integer, integer, integer) TO zelto_user, zelto_admin;
