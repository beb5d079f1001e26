-- after: 0068_live_bidding
-- The sale line of an auction, locked, when the session's pool owns the auction; raises else.
CREATE OR REPLACE FUNCTION pkg_pl_bidding.lock_sale_line(iauction bigint, isale_line bigint)
 RETURNS pl_auction_sale_line
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    line pl_auction_sale_line;
BEGIN
    SELECT asl.* INTO line
    FROM pl_auction_sale_line asl
    JOIN pl_auction a ON a.id = asl.auction_id
    WHERE asl.auction_id = iauction AND asl.sale_line_id = isale_line
      AND a.pool_id = session_pool_id()
    FOR UPDATE OF asl;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The sale line % of auction % is not one of your pool''s', isale_line, iauction;
    END IF;
    RETURN line;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.lock_sale_line(iauction bigint, isale_line bigint) FROM PUBLIC;
