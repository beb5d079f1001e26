-- after: 0002_users_and_roles
-- Lays the default layouts onto an auction that has no slots yet: each sale line of the auction
-- gets a copy of its own layout, or of the pool's any-line layout when it has none (positions,
-- fees, blocked and prime; no holders). The number of slots added.
CREATE OR REPLACE FUNCTION quendrix.pl_reserves_add_default_layout(iauction bigint)
 RETURNS integer
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool integer := session_pool_id();
    n integer;
BEGIN
    LOCK TABLE pl_auction_reserves IN SHARE ROW EXCLUSIVE MODE;
    PERFORM 1 FROM pl_auction A WHERE A.id = iauction AND A.pool_id = pool;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Auction % is not an auction of this pool', iauction;
    END IF;
    IF EXISTS (SELECT 1 FROM pl_auction_reserves R WHERE R.auction_id = iauction) THEN
        RETURN 0;
    END IF;
    INSERT INTO pl_auction_reserves (auction_id, sale_line_id, seq_order, reserve_fee, pool_id, blocked, prime)
    SELECT iauction, ASL.sale_line_id, R.seq_order, R.reserve_fee, pool, R.blocked, R.prime
    FROM pl_auction_sale_line ASL
    JOIN pl_auction_reserves R ON R.pool_id = pool AND R.auction_id = 0
     AND R.sale_line_id = CASE WHEN EXISTS (SELECT 1 FROM pl_auction_reserves D WHERE D.pool_id = pool
                                            AND D.auction_id = 0 AND D.sale_line_id = ASL.sale_line_id)
                               THEN ASL.sale_line_id ELSE 0 END
    WHERE ASL.auction_id = iauction;
    GET DIAGNOSTICS n = ROW_COUNT;
    RETURN n;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_reserves_add_default_layout(iauction bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_reserves_add_default_layout(iauction bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_reserves_add_default_layout(iauction bigint) TO zelto_user;
