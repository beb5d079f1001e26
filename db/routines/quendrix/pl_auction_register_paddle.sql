-- after: 0002_users_and_roles
-- Registers a paddle number typed on the floor: the number is a buyer number (the code of a
-- buyer company in the auction pool's buyer domain), and the company's bidder (its owner first,
-- else its first active bidder) is registered under that paddle. SRESULT is the paddle number,
-- or empty when the auction or the company is unknown, the company has no active bidder, or that
-- bidder is already registered under another paddle. A paddle already registered is accepted.
CREATE OR REPLACE FUNCTION quendrix.pl_auction_register_paddle(iauctionid bigint, ipaddlenum integer, ionline integer, OUT sresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
DECLARE
    buyer_domain integer;
    bidder bigint;
BEGIN
    IF coalesce(ipaddlenum, 0) <= 0 THEN
        RETURN;
    END IF;
    SELECT p.buyer_domain_id INTO buyer_domain
    FROM pl_auction a
    JOIN pl_pool p ON p.id = a.pool_id
    WHERE a.id = iauctionid
    FOR UPDATE OF a;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM pl_auction_buyers ab
               WHERE ab.auction_id = iauctionid AND ab.paddle_num = ipaddlenum) THEN
        sresult := ipaddlenum::varchar;
        RETURN;
    END IF;

    SELECT o.id INTO bidder
    FROM pl_company c
    JOIN pl_orgbox o ON o.company_id = c.id AND o.type = 6 AND o.active = 1
    WHERE c.domain_id = buyer_domain
      AND trim(c.code) = ipaddlenum::text
    ORDER BY coalesce(o.is_company_owner, 0) DESC, o.id
    LIMIT 1;
    IF bidder IS NULL
       OR EXISTS (SELECT 1 FROM pl_auction_buyers ab
                  WHERE ab.auction_id = iauctionid AND ab.buyer_id = bidder) THEN
        RETURN;
    END IF;
    INSERT INTO pl_auction_buyers (auction_id, buyer_id, paddle_num, online_bidder)
    VALUES (iauctionid, bidder, ipaddlenum, CASE WHEN coalesce(ionline, 0) <> 0 THEN 1 ELSE 0 END);
    sresult := ipaddlenum::varchar;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_auction_register_paddle(iauctionid bigint, ipaddlenum integer, ionline integer, OUT sresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_auction_register_paddle(iauctionid bigint, ipaddlenum integer, ionline integer, OUT sresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_auction_register_paddle(iauctionid bigint, ipaddlenum integer, ionline integer, OUT sresult character varying) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_auction_register_paddle(iauctionid bigint, ipaddlenum integer, ionline integer, OUT sresult character varying) TO zelto_user;
