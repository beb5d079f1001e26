-- after: 0002_users_and_roles
-- Registers a bidder (an entity of type Bidder of a company in the buyer domain of the auction's
-- pool) for the auction. SRESULT is the bidder's paddle number, or empty when the auction or the
-- bidder is unknown. A new registration takes a paddle number from 101 on, at random within
-- 101..999 when the pool hands out random bidder numbers (use_buyer_num_at_checkout -1); a bidder
-- already registered keeps the paddle. The auction row is locked, so that two registrations at
-- once never take the same number.
CREATE OR REPLACE FUNCTION quendrix.pl_auction_register_bidder(iauctionid bigint, ibidderid bigint, ionline integer, OUT sresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
DECLARE
    buyer_domain integer;
    numbering integer;
    paddle integer;
BEGIN
    SELECT p.buyer_domain_id, p.use_buyer_num_at_checkout INTO buyer_domain, numbering
    FROM pl_auction a
    JOIN pl_pool p ON p.id = a.pool_id
    WHERE a.id = iauctionid
    FOR UPDATE OF a;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    PERFORM 1
    FROM pl_orgbox o
    JOIN pl_company c ON c.id = o.company_id
    WHERE o.id = ibidderid AND o.type = 6 AND c.domain_id = buyer_domain;
    IF NOT FOUND THEN
        RETURN;
    END IF;

    SELECT ab.paddle_num INTO paddle
    FROM pl_auction_buyers ab
    WHERE ab.auction_id = iauctionid AND ab.buyer_id = ibidderid;
    IF NOT FOUND THEN
        IF numbering = -1 THEN
            SELECT n INTO paddle
            FROM generate_series(101, 999) AS n
            WHERE NOT EXISTS (SELECT 1 FROM pl_auction_buyers ab
                              WHERE ab.auction_id = iauctionid AND ab.paddle_num = n)
            ORDER BY random()
            LIMIT 1;
        END IF;
        IF paddle IS NULL THEN
            SELECT greatest(coalesce(max(ab.paddle_num), 100) + 1, 101) INTO paddle
            FROM pl_auction_buyers ab
            WHERE ab.auction_id = iauctionid;
        END IF;
        INSERT INTO pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder)
        VALUES (iauctionid, ibidderid, paddle, CASE WHEN coalesce(ionline, 0) <> 0 THEN 1 ELSE 0 END);
    END IF;
    sresult := paddle::varchar;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_auction_register_bidder(iauctionid bigint, ibidderid bigint, ionline integer, OUT sresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_auction_register_bidder(iauctionid bigint, ibidderid bigint, ionline integer, OUT sresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_auction_register_bidder(iauctionid bigint, ibidderid bigint, ionline integer, OUT sresult character varying) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_auction_register_bidder(iauctionid bigint, ibidderid bigint, ionline integer, OUT sresult character varying) TO zelto_user;
