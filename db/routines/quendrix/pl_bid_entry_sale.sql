-- after: 0002_users_and_roles
-- Bid entry's Save (and its run over the on-line bids): the result the clerk entered, from the
-- row as the clerk read it (is_sold, buyer, bid amount): a row that changed meanwhile is refused,
-- and so is a vehicle whose bidding is open at a console.
CREATE OR REPLACE FUNCTION quendrix.pl_bid_entry_sale(iauctionid bigint, iinventoryid bigint, ibuyerid bigint, ibadge bigint, nbidamount numeric, nbuyerfee numeric, swillcall character varying, swillcallchoice character varying, iwassold integer, iwasbuyerid bigint, nwasbidamount numeric, OUT iissold integer, OUT nsaleamount numeric)
 RETURNS record
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    line pl_auction_sale_line := pkg_pl_sale.lock_line(iauctionid, iinventoryid);
    ai pl_auction_inventory := pkg_pl_sale.lock_row(iauctionid, iinventoryid);
    r record;
BEGIN
    IF NOT pl_session_action_right('actSaveBid') THEN
        RAISE EXCEPTION 'You have no right to enter sales.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    PERFORM pkg_pl_sale.refuse_sold(iauctionid, iinventoryid);
    IF nvl(ai.is_sold, 0) IS DISTINCT FROM nvl(iwassold, 0) OR ai.buyer_id IS DISTINCT FROM iwasbuyerid
       OR ai.bid_amount IS DISTINCT FROM nwasbidamount THEN
        RAISE EXCEPTION '%', format('The result of this vehicle was changed%s%s since you read it: read it again.',
            CASE WHEN ai.entered_by IS NOT NULL THEN ' by ' || ai.entered_by END,
            CASE WHEN ai.entered_date IS NOT NULL THEN ' on ' || to_char(ai.entered_date, 'MM/DD/YYYY HH24:MI:SS') END);
    END IF;
    IF pkg_pl_sale.bidding_open(line, iinventoryid) THEN
        RAISE EXCEPTION 'Bidding is open on this vehicle at a console: its sale is settled there.';
    END IF;
    SELECT * INTO r FROM pkg_pl_sale.record(ai, ibuyerid, ibadge, nbidamount, nbuyerfee, swillcall, swillcallchoice);
    iissold := r.iissold;
    nsaleamount := r.nsaleamount;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_bid_entry_sale(iauctionid bigint, iinventoryid bigint, ibuyerid bigint, ibadge bigint, nbidamount numeric, nbuyerfee numeric, swillcall character varying, swillcallchoice character varying, iwassold integer, iwasbuyerid bigint, nwasbidamount numeric, OUT iissold integer, OUT nsaleamount numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_bid_entry_sale(iauctionid bigint, iinventoryid bigint, ibuyerid bigint, ibadge bigint, nbidamount numeric, nbuyerfee numeric, swillcall character varying, swillcallchoice character varying, iwassold integer, iwasbuyerid bigint, nwasbidamount numeric, OUT iissold integer, OUT nsaleamount numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_bid_entry_sale(iauctionid bigint, iinventoryid bigint, ibuyerid bigint, ibadge bigint, nbidamount numeric, nbuyerfee numeric, swillcall character varying, swillcallchoice character varying, iwassold integer, iwasbuyerid bigint, nwasbidamount numeric, OUT iissold integer, OUT nsaleamount numeric) TO zelto_user;
