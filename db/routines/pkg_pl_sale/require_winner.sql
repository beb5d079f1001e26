-- after: 0230_one_sale_per_vehicle
-- The internet bidder who holds the high bid buys: a console sells to no one else.
CREATE OR REPLACE FUNCTION pkg_pl_sale.require_winner(ai pl_auction_inventory, ibuyer bigint)
 RETURNS void
 LANGUAGE plpgsql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    holder varchar;
BEGIN
    IF nvl(ai.biduserid, 0) >= 2 AND ibuyer IS DISTINCT FROM ai.biduserid THEN
        SELECT coalesce(ab.paddle_num::text, c.code, ai.biduserid::text) INTO holder
        FROM pl_orgbox o
        LEFT JOIN pl_company c ON c.id = o.company_id
        LEFT JOIN pl_auction_buyers ab ON ab.auction_id = ai.auction_id AND ab.buyer_id = o.id
        WHERE o.id = ai.biduserid;
        RAISE EXCEPTION 'Internet bidder #% holds the high bid of %: the vehicle goes to that bidder.',
            coalesce(holder, ai.biduserid::text), pkg_pl_sale.money_text(ai.bidcurbid);
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_sale.require_winner(ai pl_auction_inventory, ibuyer bigint) FROM PUBLIC;
