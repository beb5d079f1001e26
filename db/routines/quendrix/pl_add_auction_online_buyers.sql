-- after: 0002_users_and_roles
-- ---- Print Clerk's List With Online Bids ---------------------------------------------------
-- Registers the high bidders of the auction's on-line bids (proxy winners) as its on-line
-- bidders, each under a paddle of its own (those registered already keep theirs), and stamps
-- the auction as having its on-line bidders added, which opens bid entry, the will-call desks
-- and the virtual-bidding menu for it. The counts are the on-line bidders of the auction and its
-- vehicles with an on-line bid. An auction of another pool is not found: nothing happens.
CREATE OR REPLACE FUNCTION quendrix.pl_add_auction_online_buyers(ipoolid integer, iauctionid bigint, OUT oonlinebuyerscount integer, OUT oonlinebidscount integer)
 RETURNS record
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    winner bigint;
BEGIN
    oonlinebuyerscount := 0;
    oonlinebidscount := 0;
    -- The row policy keeps a session to its pool's auctions; the lock keeps two clerks' runs
    -- from handing one winner two paddles.
    PERFORM 1 FROM pl_auction A WHERE A.id = iauctionid AND A.pool_id = ipoolid FOR UPDATE;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    FOR winner IN
        SELECT DISTINCT AI.biduserid
        FROM pl_auction_inventory AI
        WHERE AI.auction_id = iauctionid AND AI.biduserid > 1 AND nvl(AI.bidcurbid, 0) > 0
          AND NOT EXISTS (SELECT 1 FROM pl_auction_buyers AB WHERE AB.auction_id = iauctionid AND AB.buyer_id = AI.biduserid)
    LOOP
        PERFORM pl_auction_register_bidder(iauctionid, winner, 1);
    END LOOP;
    UPDATE pl_auction SET date_online_bidders_added = sysdate() WHERE id = iauctionid;
    SELECT count(*) INTO oonlinebuyerscount FROM pl_auction_buyers AB
    WHERE AB.auction_id = iauctionid AND AB.online_bidder = 1;
    SELECT count(*) INTO oonlinebidscount FROM pl_auction_inventory AI
    WHERE AI.auction_id = iauctionid AND AI.biduserid > 1 AND nvl(AI.bidcurbid, 0) > 0;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_add_auction_online_buyers(ipoolid integer, iauctionid bigint, OUT oonlinebuyerscount integer, OUT oonlinebidscount integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_add_auction_online_buyers(ipoolid integer, iauctionid bigint, OUT oonlinebuyerscount integer, OUT oonlinebidscount integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_add_auction_online_buyers(ipoolid integer, iauctionid bigint, OUT oonlinebuyerscount integer, OUT oonlinebidscount integer) TO zelto_user;
