-- after: 1900_bid_keys
-- How the bidder's bid under the key ended, called by the bid server only for the bidder it
-- logged in: routcome 1 taken (ramt the bid, revent its event), 0 refused (rmsg why), -1 never
-- placed. A key no bid holds is settled as never placed, so that a bid of that key still on its
-- way (its server died after sending it) is refused when it arrives; a bid of the key whose
-- transaction is still open is waited for.
CREATE OR REPLACE FUNCTION pkg_pl_bidding.bidder_bid_status(ibidder bigint, ikey character varying, OUT routcome integer, OUT rmsg character varying, OUT ramt numeric, OUT revent bigint)
 RETURNS record
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    k record;
BEGIN
    IF ikey IS NULL OR ikey !~ '^[A-Za-z0-9_-]{1,64}$' THEN
        routcome := -1;
        rmsg := 'Invalid bid key';
        RETURN;
    END IF;
    INSERT INTO vb_bid_key (bidder_id, bid_key, outcome, message)
    VALUES (ibidder, ikey, -1, 'This bid was not placed: bid again')
    ON CONFLICT (bidder_id, bid_key) DO NOTHING;
    SELECT * INTO k FROM vb_bid_key WHERE bidder_id = ibidder AND bid_key = ikey;
    routcome := k.outcome;
    rmsg := k.message;
    ramt := CASE WHEN k.outcome = 1 THEN k.amount END;
    revent := k.event_seq;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.bidder_bid_status(ibidder bigint, ikey character varying, OUT routcome integer, OUT rmsg character varying, OUT ramt numeric, OUT revent bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.bidder_bid_status(ibidder bigint, ikey character varying, OUT routcome integer, OUT rmsg character varying, OUT ramt numeric, OUT revent bigint) TO zelto_auth;
