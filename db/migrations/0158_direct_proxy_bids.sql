-- Bids a yard user places for a bidder before the sale (phone and absentee bids) follow the bid
-- server's rules: a bid reaches the next increment above the high bid, and a bid with the bid-agent
-- flag ("Bid Watch") is a proxy maximum that bids only as far as it takes: the higher maximum wins at
-- one increment above the other (capped at its maximum), the earlier one at a tie, and the high
-- bidder bidding again raises his own maximum without bidding against himself. The auction's time
-- is the moment on-line and proxy bids stop: from then on a direct bid is refused. Without an
-- auction the bid goes to the vehicle's own.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE FUNCTION pl_placebid_direct(nbidderid integer, naliasid integer, nauctionid integer, ninventoryid integer,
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
    auction pl_auction;
    line pl_auction_sale_line;
    bidder_text varchar;
    amount numeric(12, 2) := round(nbidamt::numeric, 2);
    bid_alias integer := coalesce(nullif(naliasid, 0), nbidderid);
    nb record;
    cur numeric;
    holder integer;
    holder_max numeric;
    bid numeric;
BEGIN
    rretval := 0;
    rextended := 0;
    rtopn_n := 0;
    rinc := 0;
    -- A list without an auction column bids in the vehicle's own auction.
    SELECT a.* INTO auction FROM pl_auction a
    WHERE a.pool_id = session_pool_id()
      AND a.id = CASE WHEN nvl(nauctionid, 0) > 0 THEN nauctionid
                      ELSE (SELECT i.auction_id FROM pl_inventory i WHERE i.id = ninventoryid) END;
    SELECT x.* INTO ai FROM pl_auction_inventory x WHERE x.auction_id = auction.id AND x.inventory_id = ninventoryid;
    IF NOT FOUND THEN
        rmsg := 'The vehicle is not in one of your pool''s auctions';
        RETURN;
    END IF;
    rauctiontype := auction.type;
    -- The sale line's lock first, as live bidding takes it, then the vehicle's row as it stands now.
    SELECT asl.* INTO line FROM pl_auction_sale_line asl
    WHERE asl.auction_id = auction.id AND asl.sale_line_id = ai.sale_line_id
    FOR UPDATE;
    SELECT x.* INTO ai FROM pl_auction_inventory x WHERE x.id = ai.id FOR UPDATE;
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
    IF line.virbid_inventory_id IS NOT DISTINCT FROM ninventoryid AND line.virbid_status = 2 THEN
        rmsg := 'The vehicle is in live bidding: bid at the console';
        RETURN;
    END IF;
    IF auction.the_date IS NULL OR auction.the_date <= sysdate() THEN
        rmsg := format('Bids for this auction closed at %s', to_char(auction.the_date, 'MM/DD/YYYY HH24:MI'));
        RETURN;
    END IF;

    cur := nvl(ai.bidcurbid, 0);
    holder := ai.biduserid;
    holder_max := greatest(nvl(ai.bidmaxbid, cur), cur);
    rwinnerid := holder;
    rwinneraliasid := ai.bidaliasid;
    ramt := ai.bidcurbid;
    SELECT * INTO nb FROM pkg_pl_bidding.next_bids(auction.pool_id, cur, ai.bidinc);
    IF holder IS DISTINCT FROM nbidderid AND amount < nb.bid1 THEN
        rmsg := format('The bid must be at least %s', to_char(nb.bid1, 'FM999999990.00'));
        RETURN;
    END IF;
    -- A proxy bids the least it takes; a plain bid bids its amount.
    bid := CASE WHEN nvl(nisbidagent, 0) > 0 THEN nb.bid1 ELSE amount END;

    IF holder IS NULL THEN
        holder := nbidderid; holder_max := amount; ramt := bid;
    ELSIF holder = nbidderid THEN
        -- The high bidder never bids against himself: his maximum goes up, the bid stays.
        holder_max := greatest(holder_max, amount);
        ramt := cur;
    ELSIF amount > holder_max THEN
        SELECT greatest(bid, least(amount, n.bid1)) INTO ramt
        FROM pkg_pl_bidding.next_bids(auction.pool_id, holder_max, ai.bidinc) n;
        holder := nbidderid; holder_max := amount;
    ELSE
        -- The high bidder's maximum answers, one increment above the newcomer within the maximum.
        SELECT least(holder_max, n.bid1) INTO ramt FROM pkg_pl_bidding.next_bids(auction.pool_id, amount, ai.bidinc) n;
    END IF;

    INSERT INTO pl_bid_history (auction_id, inventory_id, bid_amt, bid_max, bidder_id, bidder_alias_id, log_msg)
    VALUES (auction.id, ninventoryid, bid, amount, nbidderid, bid_alias,
            left(coalesce(nullif(sloginternal, ''), 'Direct bid by ' || coalesce((session_identity()).user_name, '?')), 256));
    UPDATE pl_auction_inventory x
    SET oldbiduserid = x.biduserid, oldbidaliasid = x.bidaliasid, oldbidmaxbid = x.bidmaxbid,
        bidoldbid = left(trunc(x.bidcurbid)::text, 10),
        biduserid = holder,
        bidaliasid = CASE WHEN holder = nbidderid THEN bid_alias ELSE x.bidaliasid END,
        bidcurbid = ramt, bidmaxbid = holder_max, biddatetime = sysdate(), bidwasvirtual = 0
    WHERE x.id = ai.id
    RETURNING x.biduserid, x.bidaliasid INTO rwinnerid, rwinneraliasid;
    SELECT n.bid1 - ramt INTO rinc FROM pkg_pl_bidding.next_bids(auction.pool_id, ramt, ai.bidinc) n;
    rretval := 1;
    IF holder = nbidderid THEN
        rmsg := format('Bid of %s placed for %s', to_char(ramt, 'FM999999990.00'), bidder_text);
    ELSE
        rmsg := format('Bid taken, but the high bidder''s maximum is above it: %s', to_char(ramt, 'FM999999990.00'));
    END IF;
END
$$;
