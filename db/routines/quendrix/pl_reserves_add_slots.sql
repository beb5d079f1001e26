-- after: 0002_users_and_roles
-- Appends icount slots (fee 0) after the last one of the pool's default layout of the sale line.
-- The layout stays within 1 to 999.
CREATE OR REPLACE FUNCTION quendrix.pl_reserves_add_slots(isale_line bigint, icount integer)
 RETURNS void
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool integer := session_pool_id();
    last_slot integer;
BEGIN
    -- One clerk at a time on the layouts.
    LOCK TABLE pl_auction_reserves IN SHARE ROW EXCLUSIVE MODE;
    SELECT coalesce(max(R.seq_order), 0) INTO last_slot FROM pl_auction_reserves R
    WHERE R.pool_id = pool AND R.auction_id = 0 AND R.sale_line_id = isale_line;
    IF icount IS NULL OR last_slot + icount <= 0 OR last_slot + icount >= 1000 THEN
        RAISE EXCEPTION E'Sale Line Length can be 1..999!\r\nYour Total Length is %', last_slot + coalesce(icount, 0);
    END IF;
    IF icount <= 0 THEN
        RETURN;
    END IF;
    IF isale_line <> 0 AND NOT EXISTS (SELECT 1 FROM pl_sale_line L WHERE L.id = isale_line) THEN
        RAISE EXCEPTION 'Sale line % is not a sale line of this pool', isale_line;
    END IF;
    INSERT INTO pl_auction_reserves (auction_id, sale_line_id, seq_order, reserve_fee, pool_id)
    SELECT 0, isale_line, last_slot + g, 0, pool FROM generate_series(1, icount) g;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_reserves_add_slots(isale_line bigint, icount integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_reserves_add_slots(isale_line bigint, icount integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_reserves_add_slots(isale_line bigint, icount integer) TO zelto_user;
