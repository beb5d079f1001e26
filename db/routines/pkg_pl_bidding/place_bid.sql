-- after: 0068_live_bidding
-- The heart of every bid, for the floor (bidder 1) and for internet bidders. Under the sale
-- line's lock: the vehicle must be on the block with bidding open (status 2). Internet bids and
-- bid types 2 and 3 must reach bid1; a floor bid of type 4 may equal the current bid. A
-- correction ("CORRECTION!") sets the bid to any amount and comes only from the session that
-- holds the sale line. A proxy maximum bids on for its bidder up to that maximum: the higher
-- maximum wins at one increment above the other (capped at its maximum), the earlier at a tie.
-- Every bid goes into the history; one BID event carries the outcome. rretval 1 = taken,
-- 0 = refused with rmsg.
CREATE OR REPLACE FUNCTION pkg_pl_bidding.place_bid(icaller_is_holder boolean, ibidder bigint, ialias integer, iauction bigint, iinventory bigint, iamt numeric, imax numeric, itype integer, slog character varying, OUT rwinnerid bigint, OUT rwinneraliasid integer, OUT ramt numeric, OUT rinc numeric, OUT rmsg character varying, OUT rretval integer)
 RETURNS record
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    ai pl_auction_inventory;
    line pl_auction_sale_line;
    pool integer;
    nb record;
    cur numeric;
    holder bigint;
    holder_max numeric;
    new_max numeric := greatest(coalesce(imax, iamt), iamt);
    correction boolean := coalesce(slog, '') = 'CORRECTION!';
    floor_call boolean := ibidder = 1 AND itype = 4;
    own_raise boolean;
    bidder_text varchar;
BEGIN
    rretval := 0;
    SELECT * INTO ai FROM pl_auction_inventory x WHERE x.auction_id = iauction AND x.inventory_id = iinventory;
    IF NOT FOUND THEN
        rmsg := 'The vehicle is not in this auction';
        RETURN;
    END IF;
    SELECT asl.* INTO line FROM pl_auction_sale_line asl
    WHERE asl.auction_id = iauction AND asl.sale_line_id = ai.sale_line_id
    FOR UPDATE;
    -- The row again, now that no other bid on the sale line can run.
    SELECT * INTO ai FROM pl_auction_inventory x WHERE x.auction_id = iauction AND x.inventory_id = iinventory;
    IF NOT FOUND OR line.virbid_inventory_id IS DISTINCT FROM iinventory OR line.virbid_status <> 2 THEN
        rmsg := 'Bidding is not open for this vehicle';
        RETURN;
    END IF;
    IF iamt IS NULL OR iamt < 0 OR iamt > 1000000000 THEN
        rmsg := 'Invalid bid amount';
        RETURN;
    END IF;
    SELECT a.pool_id INTO pool FROM pl_auction a WHERE a.id = iauction;
    cur := coalesce(ai.bidcurbid, 0);
    holder := ai.biduserid;
    holder_max := greatest(coalesce(ai.bidmaxbid, cur), cur);
    SELECT * INTO nb FROM pkg_pl_bidding.next_bids(pool, cur, ai.bidinc);
    rinc := nb.bid1 - cur;
    own_raise := holder IS NOT NULL AND ibidder = holder AND ibidder > 1;

    IF correction THEN
        IF NOT icaller_is_holder THEN
            rmsg := 'Only the auctioneer of the sale line corrects a bid';
            RETURN;
        END IF;
        ramt := iamt; holder := ibidder; holder_max := iamt; ialias := coalesce(ialias, 1);
    ELSIF iamt = 0 THEN
        rmsg := 'Invalid bid amount';
        RETURN;
    ELSIF floor_call THEN
        IF iamt < cur THEN
            rmsg := 'A floor bid must reach the current bid';
            RETURN;
        END IF;
    ELSIF NOT own_raise AND iamt < nb.bid1 THEN
        rmsg := format('The bid must be at least %s', trunc(nb.bid1));
        RETURN;
    END IF;

    IF correction THEN
        NULL;
    ELSIF holder IS NULL THEN
        -- The opening bid.
        holder := ibidder; holder_max := CASE WHEN ibidder = 1 THEN iamt ELSE new_max END; ramt := iamt;
    ELSIF own_raise THEN
        -- The high bidder raises his maximum; he never bids against himself.
        holder_max := greatest(holder_max, new_max);
        ramt := cur;
    ELSIF ibidder = 1 AND holder = 1 THEN
        holder_max := iamt; ramt := iamt;
    ELSIF new_max > holder_max OR (floor_call AND iamt >= holder_max) THEN
        -- The newcomer beats the holder's maximum: an internet bidder one step above it (within
        -- his own maximum), the floor at its amount.
        IF ibidder = 1 THEN
            ramt := iamt;
        ELSE
            SELECT greatest(iamt, least(new_max, n.bid1)) INTO ramt
            FROM pkg_pl_bidding.next_bids(pool, holder_max, ai.bidinc) n;
        END IF;
        holder := ibidder; holder_max := CASE WHEN ibidder = 1 THEN iamt ELSE new_max END;
    ELSE
        -- The holder's maximum answers: one step above the newcomer, within the maximum.
        SELECT least(holder_max, n.bid1) INTO ramt FROM pkg_pl_bidding.next_bids(pool, new_max, ai.bidinc) n;
    END IF;

    INSERT INTO pl_bid_history (auction_id, inventory_id, bid_amt, bid_max, bidder_id, bidder_alias_id, log_msg)
    VALUES (iauction, iinventory, iamt, CASE WHEN ibidder > 1 THEN new_max END, ibidder, coalesce(ialias, 1),
            left(nullif(slog, ''), 256));
    UPDATE pl_auction_inventory x
    SET oldbiduserid = x.biduserid, oldbidaliasid = x.bidaliasid, oldbidmaxbid = x.bidmaxbid,
        bidoldbid = left(trunc(x.bidcurbid)::text, 10),
        biduserid = holder,
        bidaliasid = CASE WHEN holder = ibidder THEN coalesce(ialias, 1) ELSE x.bidaliasid END,
        bidcurbid = ramt, bidmaxbid = holder_max, biddatetime = sysdate(), bidwasvirtual = 1
    WHERE x.id = ai.id;

    rwinnerid := holder;
    SELECT x.bidaliasid INTO rwinneraliasid FROM pl_auction_inventory x WHERE x.id = ai.id;
    SELECT * INTO nb FROM pkg_pl_bidding.next_bids(pool, ramt, ai.bidinc);
    rinc := nb.bid1 - ramt;
    IF holder = 1 THEN
        bidder_text := 'Floor';
    ELSIF (SELECT coalesce(p.bc_do_not_show_buyer_num, 0) > 0 FROM pl_pool p WHERE p.id = pool) THEN
        bidder_text := 'Internet';
    ELSE
        -- Several bidders of one company bid against each other: the buyer number alone would
        -- show them all alike, so the bidder's paddle of this auction (or, unregistered, the
        -- bidder's number) follows it. No person's name: every follower of the sale reads this.
        SELECT coalesce(c.code, 'Internet') || coalesce(', paddle ' || ab.paddle_num, ', bidder ' || o.id)
        INTO bidder_text
        FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
        LEFT JOIN pl_auction_buyers ab ON ab.auction_id = iauction AND ab.buyer_id = o.id
        WHERE o.id = holder;
        bidder_text := coalesce(bidder_text, 'Internet');
    END IF;
    PERFORM pkg_pl_bidding.write_event(iauction, ai.sale_line_id, 'BID',
        pkg_pl_bidding.bid_state(iauction, iinventory)
        || jsonb_build_object('status', 2, 'text', 'Bid ' || bidder_text));
    rretval := 1;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.place_bid(icaller_is_holder boolean, ibidder bigint, ialias integer, iauction bigint, iinventory bigint, iamt numeric, imax numeric, itype integer, slog character varying, OUT rwinnerid bigint, OUT rwinneraliasid integer, OUT ramt numeric, OUT rinc numeric, OUT rmsg character varying, OUT rretval integer) FROM PUBLIC;
