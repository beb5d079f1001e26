-- after: 2270_console_bid_keys
-- A keyed bid the bid server refuses without ruling it (below the vehicle's next amount): the key
-- is looked up first, so a bid sent again after its answer was lost is answered with what
-- happened to it (taken, refused, never placed), even when others have bid higher meanwhile. A
-- key not known yet is written as refused with the server's message, as the bidding rules would
-- have refused it; a bid of the key still inside the database is waited for. Called by the bid
-- server only.
CREATE OR REPLACE FUNCTION pkg_pl_bidding.bidder_refuse_keyed_bid(ibidder bigint, iauction bigint, iinventory bigint, namt numeric, ikey character varying, imsg character varying, OUT rretval integer, OUT rmsg character varying, OUT ramt numeric, OUT revent bigint)
 RETURNS record
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    k record;
BEGIN
    rretval := 0;
    IF ikey IS NULL OR ikey !~ '^[A-Za-z0-9_-]{1,64}$' THEN
        rmsg := 'Invalid bid key';
        RETURN;
    END IF;
    INSERT INTO vb_bid_key (bidder_id, bid_key, auction_id, inventory_id, amount, outcome, message)
    VALUES (ibidder, ikey, iauction, iinventory, namt, 0, left(imsg, 200))
    ON CONFLICT (bidder_id, bid_key) DO NOTHING;
    IF FOUND THEN
        rmsg := imsg;
        ramt := namt;
        RETURN;
    END IF;
    SELECT * INTO k FROM vb_bid_key WHERE bidder_id = ibidder AND bid_key = ikey;
    rretval := CASE WHEN k.outcome = 1 THEN 1 ELSE 0 END;
    rmsg := CASE WHEN k.outcome = -1 THEN 'This bid was not placed: bid again' ELSE k.message END;
    ramt := k.amount;
    revent := k.event_seq;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.bidder_refuse_keyed_bid(ibidder bigint, iauction bigint, iinventory bigint, namt numeric, ikey character varying, imsg character varying, OUT rretval integer, OUT rmsg character varying, OUT ramt numeric, OUT revent bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.bidder_refuse_keyed_bid(ibidder bigint, iauction bigint, iinventory bigint, namt numeric, ikey character varying, imsg character varying, OUT rretval integer, OUT rmsg character varying, OUT ramt numeric, OUT revent bigint) TO zelto_auth;
