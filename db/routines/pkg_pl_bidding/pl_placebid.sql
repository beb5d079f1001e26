-- after: 0068_live_bidding
CREATE OR REPLACE FUNCTION pkg_pl_bidding.pl_placebid(nbidderid bigint, naliasid integer, nauctionid bigint, ninventoryid bigint, nbidamt double precision, nisbidagent integer, nisinternal integer, sloginternal character varying, nvbid_type integer, OUT rwinnerid bigint, OUT rwinneraliasid integer, OUT ramt numeric, OUT rinc numeric, OUT rauctiontype character varying, OUT rmsg character varying, OUT rextended integer, OUT rtopn_n integer, OUT rretval integer)
 RETURNS record
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    line pl_auction_sale_line;
    ai pl_auction_inventory;
    bidder bigint := coalesce(nbidderid, 1);
    r record;
    log_text varchar := sloginternal;
BEGIN
    rextended := 0;
    rtopn_n := 0;
    SELECT x.* INTO ai FROM pl_auction_inventory x
    JOIN pl_auction a ON a.id = x.auction_id AND a.pool_id = session_pool_id()
    WHERE x.auction_id = nauctionid AND x.inventory_id = ninventoryid;
    IF NOT FOUND THEN
        rretval := 0;
        rmsg := 'The vehicle is not in one of your pool''s auctions';
        RETURN;
    END IF;
    SELECT a.type INTO rauctiontype FROM pl_auction a WHERE a.id = nauctionid;
    line := pkg_pl_bidding.lock_sale_line(nauctionid, ai.sale_line_id);
    IF NOT coalesce(pkg_pl_bidding.holds_lease(line), false) THEN
        rretval := 0;
        rmsg := 'Another console runs virtual bidding on this sale line';
        RETURN;
    END IF;
    SELECT x.* INTO ai FROM pl_auction_inventory x WHERE x.id = ai.id;
    IF bidder <> 1 THEN
        IF bidder IS DISTINCT FROM ai.biduserid OR nbidamt IS DISTINCT FROM ai.bidmaxbid::double precision THEN
            rretval := 0;
            rmsg := 'A console bids for the floor only';
            RETURN;
        END IF;
        INSERT INTO pl_exception_event (event_type, object_id, inventory_id, new_value, report_name, user_id, pool_id)
        VALUES ('VB_REPEAT_BID', nauctionid, ninventoryid, nbidamt, left('for bidder ' || bidder, 50),
                session_user_id(), session_pool_id());
        log_text := coalesce(nullif(log_text, ''), 'Repeating the last bid');
    END IF;
    SELECT * INTO r FROM pkg_pl_bidding.place_bid(coalesce(pkg_pl_bidding.holds_lease(line), false), bidder,
                                                   CASE WHEN bidder = 1 THEN 1 ELSE naliasid END,
                                                   nauctionid, ninventoryid, nbidamt::numeric, NULL,
                                                   coalesce(nvbid_type, 2), log_text);
    rwinnerid := r.rwinnerid; rwinneraliasid := r.rwinneraliasid; ramt := r.ramt; rinc := r.rinc;
    rmsg := r.rmsg; rretval := r.rretval;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.pl_placebid(nbidderid bigint, naliasid integer, nauctionid bigint, ninventoryid bigint, nbidamt double precision, nisbidagent integer, nisinternal integer, sloginternal character varying, nvbid_type integer, OUT rwinnerid bigint, OUT rwinneraliasid integer, OUT ramt numeric, OUT rinc numeric, OUT rauctiontype character varying, OUT rmsg character varying, OUT rextended integer, OUT rtopn_n integer, OUT rretval integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.pl_placebid(nbidderid bigint, naliasid integer, nauctionid bigint, ninventoryid bigint, nbidamt double precision, nisbidagent integer, nisinternal integer, sloginternal character varying, nvbid_type integer, OUT rwinnerid bigint, OUT rwinneraliasid integer, OUT ramt numeric, OUT rinc numeric, OUT rauctiontype character varying, OUT rmsg character varying, OUT rextended integer, OUT rtopn_n integer, OUT rretval integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.pl_placebid(nbidderid bigint, naliasid integer, nauctionid bigint, ninventoryid bigint, nbidamt double precision, nisbidagent integer, nisinternal integer, sloginternal character varying, nvbid_type integer, OUT rwinnerid bigint, OUT rwinneraliasid integer, OUT ramt numeric, OUT rinc numeric, OUT rauctiontype character varying, OUT rmsg character varying, OUT rextended integer, OUT rtopn_n integer, OUT rretval integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.pl_placebid(nbidderid bigint, naliasid integer, nauctionid bigint, ninventoryid bigint, nbidamt double precision, nisbidagent integer, nisinternal integer, sloginternal character varying, nvbid_type integer, OUT rwinnerid bigint, OUT rwinneraliasid integer, OUT ramt numeric, OUT rinc numeric, OUT rauctiontype character varying, OUT rmsg character varying, OUT rextended integer, OUT rtopn_n integer, OUT rretval integer) TO zelto_user;
