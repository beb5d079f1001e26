-- Bids a yard user places from the vehicle lists for a bidder (a phone or absentee bid), before
-- the vehicle runs: the bid becomes the vehicle's high bid when it is above the current one,
-- and goes into the bid history. The vehicle must be in an auction of the session's pool, the
-- bidder an active bidder of the pool's buyer domain; a sold vehicle and one on the block in
-- live bidding take no direct bid (the console bids for those).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE FUNCTION pl_placebid_direct(nbidderid integer, naliasid integer, nauctionid integer, ninventoryid integer,
                                   nbidamt double precision, nisbidagent integer, nisinternal integer,
                                   sloginternal varchar,
                                   OUT rwinnerid integer, OUT rwinneraliasid integer, OUT ramt numeric,
                                   OUT rinc numeric, OUT rauctiontype varchar, OUT rmsg varchar,
                                   OUT rextended integer, OUT rtopn_n integer, OUT rretval integer)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    ai pl_auction_inventory;
    live boolean;
    bidder_text varchar;
    amount numeric(12, 2) := round(nbidamt::numeric, 2);
BEGIN
    rretval := 0;
    rextended := 0;
    rtopn_n := 0;
    rinc := 0;
    SELECT x.* INTO ai FROM pl_auction_inventory x
    JOIN pl_auction a ON a.id = x.auction_id AND a.pool_id = session_pool_id()
    WHERE x.auction_id = nauctionid AND x.inventory_id = ninventoryid
    FOR UPDATE OF x;
    IF NOT FOUND THEN
        rmsg := 'The vehicle is not in one of your pool''s auctions';
        RETURN;
    END IF;
    SELECT a.type INTO rauctiontype FROM pl_auction a WHERE a.id = nauctionid;
    SELECT c.name || ', #' || c.code INTO bidder_text
    FROM pl_orgbox o
    JOIN pl_company c ON c.id = o.company_id AND nvl(c.active, 1) = 1
    JOIN pl_pool p ON p.id = session_pool_id() AND c.domain_id = p.buyer_domain_id
    WHERE o.id = nbidderid AND o.type = 6 AND nvl(o.active, 1) = 1;
    IF NOT FOUND THEN
        rmsg := 'The bidder is not a bidder of your pool';
        RETURN;
    END IF;
    IF amount IS NULL OR amount <= 0 OR amount > 1000000000 THEN
        rmsg := 'Invalid bid amount';
        RETURN;
    END IF;
    IF nvl(ai.is_sold, 0) > 0 THEN
        rmsg := 'The vehicle is sold';
        RETURN;
    END IF;
    SELECT EXISTS (SELECT 1 FROM pl_auction_sale_line l
                   WHERE l.auction_id = nauctionid AND l.sale_line_id = ai.sale_line_id
                     AND l.virbid_inventory_id = ninventoryid AND l.virbid_status = 2)
    INTO live;
    IF live THEN
        rmsg := 'The vehicle is in live bidding: bid at the console';
        RETURN;
    END IF;
    rwinnerid := ai.biduserid;
    rwinneraliasid := ai.bidaliasid;
    ramt := ai.bidcurbid;
    IF amount <= nvl(ai.bidcurbid, 0) THEN
        rmsg := format('The bid must be above the high bid of %s', to_char(ai.bidcurbid, 'FM999999990.00'));
        RETURN;
    END IF;
    INSERT INTO pl_bid_history (auction_id, inventory_id, bid_amt, bid_max, bidder_id, bidder_alias_id, log_msg)
    VALUES (nauctionid, ninventoryid, amount, amount, nbidderid, coalesce(naliasid, nbidderid),
            left(coalesce(nullif(sloginternal, ''), 'Direct bid by ' || coalesce((session_identity()).user_name, '?')), 256));
    rretval := 1;
    IF ai.biduserid IS DISTINCT FROM nbidderid AND amount <= nvl(ai.bidmaxbid, 0) THEN
        -- Another bidder's ceiling covers the bid: that bidder keeps the lead at this amount.
        UPDATE pl_auction_inventory SET bidcurbid = amount, biddatetime = sysdate() WHERE id = ai.id;
        ramt := amount;
        rmsg := format('Bid of %s taken, but the high bidder''s maximum is above it', to_char(amount, 'FM999999990.00'));
        RETURN;
    END IF;
    UPDATE pl_auction_inventory
    SET biduserid = nbidderid, bidaliasid = coalesce(naliasid, nbidderid), bidcurbid = amount,
        bidmaxbid = greatest(amount, CASE WHEN biduserid = nbidderid THEN nvl(bidmaxbid, 0) ELSE 0 END),
        biddatetime = sysdate(), bidwasvirtual = 0
    WHERE id = ai.id;
    rwinnerid := nbidderid;
    rwinneraliasid := coalesce(naliasid, nbidderid);
    ramt := amount;
    rmsg := format('Bid of %s placed for %s', to_char(amount, 'FM999999990.00'), bidder_text);
END
$$;
REVOKE ALL ON FUNCTION pl_placebid_direct(integer, integer, integer, integer, double precision, integer, integer, varchar)
    FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_placebid_direct(integer, integer, integer, integer, double precision, integer, integer, varchar)
    TO zelto_user, zelto_admin;
