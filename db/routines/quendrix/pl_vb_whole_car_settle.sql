-- after: 0002_users_and_roles
-- The whole-car console's Sold (IIFSALE 0) and IF (1) after Last Bid: the vehicle its console
-- stopped, not sold here or elsewhere, at the price the console called (a valid amount above 0),
-- to the buyer the clerk named by the badge, who must be registered for the auction (an
-- internet bidder holding the bid is proposed, not imposed).
CREATE OR REPLACE FUNCTION quendrix.pl_vb_whole_car_settle(iauctionid bigint, isalelineid bigint, iinventoryid bigint, ibuyerid bigint, ibadge bigint, namount numeric, iifsale integer, OUT nfee numeric, OUT smessage character varying)
 RETURNS record
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    if_sale boolean := nvl(iifsale, 0) <> 0;
    line pl_auction_sale_line;
    ai pl_auction_inventory;
    buyer_city varchar;
    buyer_state varchar;
    show_city integer;
BEGIN
    IF NOT pl_session_action_right(CASE WHEN if_sale THEN 'actIF' ELSE 'actSale' END) THEN
        RAISE EXCEPTION 'You have no right to settle vehicles of the auction.';
    END IF;
    IF namount IS NULL THEN
        RAISE EXCEPTION 'The sale amount must be above 0.';
    END IF;
    PERFORM pl_require_amount(namount, 'The sale amount', 1);
    line := pkg_pl_sale.lock_line(iauctionid, iinventoryid);
    ai := pkg_pl_sale.lock_row(iauctionid, iinventoryid);
    IF line.sale_line_id IS DISTINCT FROM isalelineid THEN
        RAISE EXCEPTION 'The vehicle is not in this sale line of the auction.';
    END IF;
    PERFORM pkg_pl_sale.require_stopped(line, iinventoryid);
    PERFORM pkg_pl_sale.refuse_sold(iauctionid, iinventoryid);
    SELECT coalesce(b.city, ''), coalesce(b.state, '') INTO buyer_city, buyer_state
    FROM pl_auction_buyers ab JOIN pl_orgbox b ON b.id = ab.buyer_id
    WHERE ab.auction_id = iauctionid AND ab.buyer_id = ibuyerid;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Buyer #% is not registered for this auction!', ibadge;
    END IF;
    nfee := usp_pl_calculate_buyer_fee(iauctionid, isalelineid, iinventoryid, ibuyerid, namount);
    PERFORM pkg_pl_sale.record(ai, ibuyerid, ibadge, namount, nfee, CASE WHEN if_sale THEN 'Yes' ELSE 'No' END, NULL);
    SELECT nvl(p.bc_show_city, 0) INTO show_city FROM pl_pool p WHERE p.id = session_pool_id();
    smessage := CASE WHEN nvl(show_city, 0) > 0 THEN format('Buyer: %s, %s.', buyer_city, buyer_state)
                     ELSE format('Buyer: %s.', buyer_state) END
                || CASE WHEN if_sale THEN ' WillCall: Yes.' ELSE ' WillCall: No.' END;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_vb_whole_car_settle(iauctionid bigint, isalelineid bigint, iinventoryid bigint, ibuyerid bigint, ibadge bigint, namount numeric, iifsale integer, OUT nfee numeric, OUT smessage character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_vb_whole_car_settle(iauctionid bigint, isalelineid bigint, iinventoryid bigint, ibuyerid bigint, ibadge bigint, namount numeric, iifsale integer, OUT nfee numeric, OUT smessage character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_vb_whole_car_settle(iauctionid bigint, isalelineid bigint, iinventoryid bigint, ibuyerid bigint, ibadge bigint, namount numeric, iifsale integer, OUT nfee numeric, OUT smessage character varying) TO zelto_user;
