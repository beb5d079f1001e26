-- after: 0006_auctions
-- What the buyer owes for one sale: the sale amount, the buyer fee and every further fee that is
-- set. Null when there is no sale row (the documents then print no amounts).
CREATE OR REPLACE FUNCTION quendrix.pl_sale_total_due(ai pl_auction_inventory)
 RETURNS numeric
 LANGUAGE sql
 IMMUTABLE
AS $function$
    SELECT CASE WHEN ai.id IS NOT NULL THEN
        nvl(ai.sale_amount, 0) + nvl(ai.buyer_fee, 0) + nvl(ai.draft_fee, 0) + nvl(ai.misc_fee, 0)
        + nvl(ai.delivery_fee, 0) + nvl(ai.internet_fee, 0) + nvl(ai.tax_fee, 0) + nvl(ai.late_fee, 0)
        + nvl(ai.gate_fee, 0) + nvl(ai.load_fee, 0) + nvl(ai.storage_fee, 0) + nvl(ai.renege_fee, 0)
        + nvl(ai.title_fee, 0) END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_sale_total_due(ai pl_auction_inventory) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_sale_total_due(ai pl_auction_inventory) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_sale_total_due(ai pl_auction_inventory) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_sale_total_due(ai pl_auction_inventory) TO zelto_user;
