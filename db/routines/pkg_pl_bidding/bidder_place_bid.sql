-- after: 0068_live_bidding
-- An internet bidder's bid, called by the bid server only, with the bidder it logged in; a bid
-- taken answers with the new bid1 as well. The bidder must be an active, approved bidder of the buyer domain of the auction's pool, and the
-- auction today's with virtual bidding allowed.
CREATE OR REPLACE FUNCTION pkg_pl_bidding.bidder_place_bid(ibidder bigint, iauction bigint, iinventory bigint, namt numeric, nmax numeric, OUT rretval integer, OUT rmsg character varying, OUT ramt numeric, OUT rwinnerid bigint, OUT rbid1 numeric)
 RETURNS record
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    r record;
BEGIN
    IF NOT pkg_pl_bidding.bidder_may_follow(ibidder, iauction) THEN
        rretval := 0;
        rmsg := 'You may not bid in this auction';
        RETURN;
    END IF;
    SELECT * INTO r FROM pkg_pl_bidding.place_bid(false, ibidder, 1, iauction, iinventory, namt, nmax, 2, NULL);
    rretval := r.rretval; rmsg := r.rmsg; ramt := r.ramt; rwinnerid := r.rwinnerid; rbid1 := r.ramt + r.rinc;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.bidder_place_bid(ibidder bigint, iauction bigint, iinventory bigint, namt numeric, nmax numeric, OUT rretval integer, OUT rmsg character varying, OUT ramt numeric, OUT rwinnerid bigint, OUT rbid1 numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.bidder_place_bid(ibidder bigint, iauction bigint, iinventory bigint, namt numeric, nmax numeric, OUT rretval integer, OUT rmsg character varying, OUT ramt numeric, OUT rwinnerid bigint, OUT rbid1 numeric) TO zelto_auth;
