-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_placebid_direct(nbidderid bigint, naliasid integer, nauctionid bigint, ninventoryid bigint, nbidamt double precision, nisbidagent integer, nisinternal integer, sloginternal character varying, OUT rwinnerid bigint, OUT rwinneraliasid integer, OUT ramt numeric, OUT rinc numeric, OUT rauctiontype character varying, OUT rmsg character varying, OUT rextended integer, OUT rtopn_n integer, OUT rretval integer)
 RETURNS record
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    ai pl_auction_inventory;
    auction pl_auction;
    line pl_auction_sale_line;
    bidder_text varchar;
    amount numeric(12, 2) := round(nbidamt::numeric, 2);
    bid_alias integer := coalesce(nullif(naliasid, 0), nbidderid);
    nb record;
    cur numeric;
    holder bigint;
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
    IF nvl(ai.is_sold, 0) > 0 OR pkg_pl_sale.sold_text(auction.id, ninventoryid) IS NOT NULL THEN
        rmsg := 'The vehicle is sold';
        RETURN;
    END IF;
    IF line.virbid_inventory_id IS NOT DISTINCT FROM ninventoryid AND line.virbid_status IN (1, 2) THEN
        rmsg := 'The vehicle is in live bidding: bid at the console';
        RETURN;
    END IF;
    IF nvl(ai.bidwasvirtual, 0) = 1 OR ai.buyer_id IS NOT NULL OR ai.no_sale_date IS NOT NULL
       OR (line.virbid_inventory_id IS NOT DISTINCT FROM ninventoryid AND line.virbid_status IN (3, 8)) THEN
        rmsg := 'The vehicle went under the hammer: a direct bid is taken only before its sale';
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
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_placebid_direct(nbidderid bigint, naliasid integer, nauctionid bigint, ninventoryid bigint, nbidamt double precision, nisbidagent integer, nisinternal integer, sloginternal character varying, OUT rwinnerid bigint, OUT rwinneraliasid integer, OUT ramt numeric, OUT rinc numeric, OUT rauctiontype character varying, OUT rmsg character varying, OUT rextended integer, OUT rtopn_n integer, OUT rretval integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_placebid_direct(nbidderid bigint, naliasid integer, nauctionid bigint, ninventoryid bigint, nbidamt double precision, nisbidagent integer, nisinternal integer, sloginternal character varying, OUT rwinnerid bigint, OUT rwinneraliasid integer, OUT ramt numeric, OUT rinc numeric, OUT rauctiontype character varying, OUT rmsg character varying, OUT rextended integer, OUT rtopn_n integer, OUT rretval integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_placebid_direct(nbidderid bigint, naliasid integer, nauctionid bigint, ninventoryid bigint, nbidamt double precision, nisbidagent integer, nisinternal integer, sloginternal character varying, OUT rwinnerid bigint, OUT rwinneraliasid integer, OUT ramt numeric, OUT rinc numeric, OUT rauctiontype character varying, OUT rmsg character varying, OUT rextended integer, OUT rtopn_n integer, OUT rretval integer) TO zelto_user;
