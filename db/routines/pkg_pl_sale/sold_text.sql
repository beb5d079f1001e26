-- after: 0230_one_sale_per_vehicle
-- How a vehicle's sale reads in a refusal: when, by whom, to which buyer and for how much it was
-- sold in this auction, or the date of its sale in another one. NULL when it is not sold.
CREATE OR REPLACE FUNCTION pkg_pl_sale.sold_text(iauction bigint, iinventory bigint)
 RETURNS character varying
 LANGUAGE plpgsql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    ai pl_auction_inventory;
    buyer varchar;
    sold_on timestamp;
BEGIN
    SELECT x.* INTO ai FROM pl_auction_inventory x WHERE x.auction_id = iauction AND x.inventory_id = iinventory;
    IF FOUND AND nvl(ai.is_sold, 0) = 1 THEN
        SELECT c.code INTO buyer FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id WHERE o.id = ai.buyer_id;
        RETURN format('This vehicle was sold%s%s to buyer #%s for %s.',
                      CASE WHEN ai.entered_date IS NOT NULL THEN ' on ' || to_char(ai.entered_date, 'MM/DD/YYYY HH24:MI:SS') END,
                      CASE WHEN ai.entered_by IS NOT NULL THEN ' by ' || ai.entered_by END,
                      coalesce(ai.buyer_auction_id::text, buyer, ai.buyer_id::text, '?'),
                      pkg_pl_sale.money_text(coalesce(ai.sale_amount, ai.bid_amount)));
    END IF;
    SELECT a.the_date INTO sold_on
    FROM pl_auction_inventory x JOIN pl_auction a ON a.id = x.auction_id
    WHERE x.inventory_id = iinventory AND x.auction_id <> iauction AND nvl(x.is_sold, 0) = 1
    ORDER BY a.the_date DESC
    LIMIT 1;
    IF sold_on IS NULL THEN
        SELECT i.sale_date INTO sold_on FROM pl_inventory i WHERE i.id = iinventory;
    END IF;
    IF sold_on IS NOT NULL THEN
        RETURN format('This Vehicle Has Already Been SOLD On %s!!!', to_char(sold_on, 'MM/DD/YYYY'));
    END IF;
    RETURN NULL;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_sale.sold_text(iauction bigint, iinventory bigint) FROM PUBLIC;
