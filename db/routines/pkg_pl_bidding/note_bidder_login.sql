-- after: 0068_live_bidding
-- A bidder starts (iconnected true) or stops following an auction.
CREATE OR REPLACE FUNCTION pkg_pl_bidding.note_bidder_login(iauction bigint, ibidder bigint, iusername character varying, iconnected boolean)
 RETURNS void
 LANGUAGE sql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
    INSERT INTO bc_auction_login AS l (auction_id, user_id, alias_id, username, connect_attempts, connectdate,
                                       disconnectdate)
    VALUES (iauction, ibidder, 1, left(iusername, 64), CASE WHEN iconnected THEN 1 ELSE 0 END,
            CASE WHEN iconnected THEN sysdate() END, CASE WHEN NOT iconnected THEN sysdate() END)
    ON CONFLICT (auction_id, user_id, alias_id) DO UPDATE
    SET connect_attempts = l.connect_attempts + CASE WHEN iconnected THEN 1 ELSE 0 END,
        connectdate = CASE WHEN iconnected THEN sysdate() ELSE l.connectdate END,
        disconnectdate = CASE WHEN iconnected THEN l.disconnectdate ELSE sysdate() END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.note_bidder_login(iauction bigint, ibidder bigint, iusername character varying, iconnected boolean) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.note_bidder_login(iauction bigint, ibidder bigint, iusername character varying, iconnected boolean) TO zelto_auth;
