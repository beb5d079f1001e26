-- after: 0135_auction_closing
-- Why the session may not close the auction; empty when it may.
CREATE OR REPLACE FUNCTION pkg_pl_interim_auction.close_refusal(iauctionid bigint, iaction text)
 RETURNS text
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    closed timestamp;
BEGIN
    IF NOT pl_session_action_right(iaction) THEN
        RETURN 'You are not allowed to close auctions.';
    END IF;
    SELECT A.closed_date INTO closed FROM pl_auction A WHERE A.id = iauctionid;
    IF NOT FOUND THEN
        RETURN 'The auction was not found.';
    END IF;
    IF closed IS NOT NULL THEN
        RETURN 'The auction is closed already.';
    END IF;
    RETURN '';
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_interim_auction.close_refusal(iauctionid bigint, iaction text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_interim_auction.close_refusal(iauctionid bigint, iaction text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_interim_auction.close_refusal(iauctionid bigint, iaction text) TO zelto_user;
