-- after: 1900_bid_keys
-- An internet bidder's bid under the bidder's own key, called by the bid server only: the key is
-- written in the bid's own transaction with its outcome (and, for a bid taken, its history row
-- and event), so that the bidder can ask later how it ended (bidder_bid_status). A key sent
-- again answers the outcome it has, without bidding twice; a key already settled as never placed
-- stays so (the bidder was told so and may have bid again).
CREATE OR REPLACE FUNCTION pkg_pl_bidding.bidder_place_keyed_bid(ibidder bigint, iauction bigint, iinventory bigint, namt numeric, nmax numeric, ikey character varying, OUT rretval integer, OUT rmsg character varying, OUT ramt numeric, OUT rwinnerid bigint, OUT rbid1 numeric, OUT revent bigint)
 RETURNS record
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    r record;
    k record;
    history bigint;
BEGIN
    IF ikey IS NULL OR ikey !~ '^[A-Za-z0-9_-]{1,64}$' THEN
        rretval := 0;
        rmsg := 'Invalid bid key';
        RETURN;
    END IF;
    -- A second arrival of the key (a question about it, or the same bid sent again) waits here
    -- until the first one's transaction has ended, and then finds it.
    INSERT INTO vb_bid_key (bidder_id, bid_key, auction_id, inventory_id, amount, outcome)
    VALUES (ibidder, ikey, iauction, iinventory, namt, 0)
    ON CONFLICT (bidder_id, bid_key) DO NOTHING;
    IF NOT FOUND THEN
        SELECT * INTO k FROM vb_bid_key WHERE bidder_id = ibidder AND bid_key = ikey;
        rretval := CASE WHEN k.outcome = 1 THEN 1 ELSE 0 END;
        rmsg := CASE WHEN k.outcome = -1 THEN 'This bid was not placed: bid again' ELSE k.message END;
        ramt := k.amount;
        revent := k.event_seq;
        RETURN;
    END IF;
    SELECT * INTO r FROM pkg_pl_bidding.bidder_place_bid(ibidder, iauction, iinventory, namt, nmax);
    rretval := r.rretval; rmsg := r.rmsg; ramt := r.ramt; rwinnerid := r.rwinnerid; rbid1 := r.rbid1;
    IF rretval > 0 THEN
        -- Both were made by this transaction: the history row just written, and the event
        -- number taken under the auction's lock, which this transaction holds.
        history := currval('seq_pl_bid_history');
        SELECT s.last_seq INTO revent FROM pl_vb_event_seq s WHERE s.auction_id = iauction;
    END IF;
    UPDATE vb_bid_key
    SET outcome = CASE WHEN rretval > 0 THEN 1 ELSE 0 END, message = left(rmsg, 200),
        amount = CASE WHEN rretval > 0 THEN namt ELSE amount END, bid_history_id = history, event_seq = revent
    WHERE bidder_id = ibidder AND bid_key = ikey;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.bidder_place_keyed_bid(ibidder bigint, iauction bigint, iinventory bigint, namt numeric, nmax numeric, ikey character varying, OUT rretval integer, OUT rmsg character varying, OUT ramt numeric, OUT rwinnerid bigint, OUT rbid1 numeric, OUT revent bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.bidder_place_keyed_bid(ibidder bigint, iauction bigint, iinventory bigint, namt numeric, nmax numeric, ikey character varying, OUT rretval integer, OUT rmsg character varying, OUT ramt numeric, OUT rwinnerid bigint, OUT rbid1 numeric, OUT revent bigint) TO zelto_auth;
