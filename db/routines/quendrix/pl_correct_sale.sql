-- after: 0002_users_and_roles
-- The correction of a sold vehicle's sale: its buyer, bid amount, sale amount and buyer fee,
-- from the values the corrector read (a stale correction is refused), with the right to edit
-- sale data, for the session's pool, never for a paid vehicle. Every changed value goes into the
-- exception log and the vehicle's change history.
CREATE OR REPLACE FUNCTION quendrix.pl_correct_sale(iauctionid bigint, iinventoryid bigint, iwasbuyerid bigint, nwasbidamount numeric, nwassaleamount numeric, nwasbuyerfee numeric, ibuyerid bigint, nbidamount numeric, nsaleamount numeric, nbuyerfee numeric)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    line pl_auction_sale_line;
    ai pl_auction_inventory;
    badge bigint;
    changes text[] := ARRAY[]::text[];
BEGIN
    IF NOT pl_session_action_right('actEditSaleData') THEN
        RAISE EXCEPTION 'You have no right to correct the sale of a vehicle.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF ibuyerid IS NULL OR nbidamount IS NULL OR nsaleamount IS NULL OR nbuyerfee IS NULL THEN
        RAISE EXCEPTION 'A sale keeps its buyer, and its amounts and buyer fee are 0 or more.' USING ERRCODE = 'check_violation';
    END IF;
    PERFORM pl_require_amount(nbidamount, 'The bid amount', 0);
    PERFORM pl_require_amount(nsaleamount, 'The sale amount', 0);
    PERFORM pl_require_amount(nbuyerfee, 'The buyer fee', 0);
    line := pkg_pl_sale.lock_line(iauctionid, iinventoryid);
    ai := pkg_pl_sale.lock_row(iauctionid, iinventoryid);
    IF nvl(ai.is_sold, 0) <> 1 THEN
        RAISE EXCEPTION 'The vehicle is not sold in this auction: there is no sale to correct.';
    END IF;
    IF nvl(ai.is_paid, 0) = 1 THEN
        RAISE EXCEPTION 'The vehicle is paid: its sale cannot be changed.';
    END IF;
    IF ai.buyer_id IS DISTINCT FROM iwasbuyerid OR ai.bid_amount IS DISTINCT FROM nwasbidamount
       OR ai.sale_amount IS DISTINCT FROM nwassaleamount OR ai.buyer_fee IS DISTINCT FROM nwasbuyerfee THEN
        RAISE EXCEPTION 'The sale changed since you read it: % Read it again before correcting it.',
            pkg_pl_sale.sold_text(iauctionid, iinventoryid);
    END IF;
    IF ibuyerid IS DISTINCT FROM ai.buyer_id THEN
        SELECT ab.paddle_num INTO badge FROM pl_auction_buyers ab WHERE ab.auction_id = iauctionid AND ab.buyer_id = ibuyerid;
        IF NOT FOUND THEN
            RAISE EXCEPTION 'The new buyer is not registered for this auction.';
        END IF;
        changes := changes || format('Buyer: %s -> %s', ai.buyer_id, ibuyerid);
        PERFORM pkg_pl_except_event.write_event('SALE_CORRECTION', iauctionid, iinventoryid, 'BUYER', ai.buyer_id, ibuyerid);
    END IF;
    IF nbidamount IS DISTINCT FROM ai.bid_amount THEN
        changes := changes || format('Bid Amt: %s -> %s', ai.bid_amount, nbidamount);
        PERFORM pkg_pl_except_event.write_event('SALE_CORRECTION', iauctionid, iinventoryid, 'BID AMOUNT', ai.bid_amount, nbidamount);
    END IF;
    IF nsaleamount IS DISTINCT FROM ai.sale_amount THEN
        changes := changes || format('Sale Amt: %s -> %s', ai.sale_amount, nsaleamount);
        PERFORM pkg_pl_except_event.write_event('SALE_CORRECTION', iauctionid, iinventoryid, 'SALE AMOUNT', ai.sale_amount, nsaleamount);
    END IF;
    IF nbuyerfee IS DISTINCT FROM ai.buyer_fee THEN
        changes := changes || format('Buyer Fee: %s -> %s', ai.buyer_fee, nbuyerfee);
        PERFORM pkg_pl_except_event.write_event('SALE_CORRECTION', iauctionid, iinventoryid, 'BUYER FEE', ai.buyer_fee, nbuyerfee);
    END IF;
    IF cardinality(changes) = 0 THEN
        RETURN;
    END IF;
    PERFORM pkg_pl_sale.open_pass(iauctionid, iinventoryid);
    UPDATE pl_auction_inventory x
    SET buyer_id = ibuyerid, buyer_auction_id = CASE WHEN badge IS NOT NULL THEN badge ELSE x.buyer_auction_id END,
        bid_amount = nbidamount, sale_amount = nsaleamount, buyer_fee = nbuyerfee
    WHERE x.id = ai.id
    RETURNING x.* INTO ai;
    PERFORM pkg_pl_sale.close_pass(iauctionid, iinventoryid);
    PERFORM pl_log_auction_inventory(ai, 'UPD', format('Auction %s: sale corrected: %s', iauctionid, array_to_string(changes, ', ')));
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_correct_sale(iauctionid bigint, iinventoryid bigint, iwasbuyerid bigint, nwasbidamount numeric, nwassaleamount numeric, nwasbuyerfee numeric, ibuyerid bigint, nbidamount numeric, nsaleamount numeric, nbuyerfee numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_correct_sale(iauctionid bigint, iinventoryid bigint, iwasbuyerid bigint, nwasbidamount numeric, nwassaleamount numeric, nwasbuyerfee numeric, ibuyerid bigint, nbidamount numeric, nsaleamount numeric, nbuyerfee numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_correct_sale(iauctionid bigint, iinventoryid bigint, iwasbuyerid bigint, nwasbidamount numeric, nwassaleamount numeric, nwasbuyerfee numeric, ibuyerid bigint, nbidamount numeric, nsaleamount numeric, nbuyerfee numeric) TO zelto_user;
