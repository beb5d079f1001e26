-- after: 0002_users_and_roles
-- Gives the vehicle another position (1 to 999) in its sale line; a taken position is refused.
CREATE OR REPLACE FUNCTION quendrix.usp_pl_setcar_seq_in_sale_line(auctionid bigint, salelineid bigint, inventoryid bigint, seqorder integer, OUT error_message text)
 RETURNS text
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    sold integer;
BEGIN
    error_message := pl_sale_line_guard(auctionid, salelineid);
    IF error_message <> '' THEN
        RETURN;
    END IF;
    IF seqorder IS NULL OR seqorder < 1 OR seqorder > 999 THEN
        error_message := format('You Cannot Enter RUN # "%s"!!!', seqorder);
        RETURN;
    END IF;
    SELECT nvl(AI.is_sold, 0) INTO sold FROM pl_auction_inventory AI
    WHERE AI.auction_id = auctionid AND AI.sale_line_id = salelineid AND AI.inventory_id = inventoryid;
    IF NOT FOUND THEN
        error_message := 'The vehicle is not on this sale line';
    ELSIF sold = 1 THEN
        error_message := 'A sold vehicle keeps its run number';
    ELSIF EXISTS (SELECT 1 FROM pl_auction_inventory AI WHERE AI.auction_id = auctionid
                  AND AI.sale_line_id = salelineid AND AI.seq_order = seqorder AND AI.inventory_id <> inventoryid) THEN
        error_message := format('RUN #%s Already EXISTS!!!', seqorder);
    ELSE
        UPDATE pl_auction_inventory SET seq_order = seqorder
        WHERE auction_id = auctionid AND sale_line_id = salelineid AND inventory_id = inventoryid;
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.usp_pl_setcar_seq_in_sale_line(auctionid bigint, salelineid bigint, inventoryid bigint, seqorder integer, OUT error_message text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_setcar_seq_in_sale_line(auctionid bigint, salelineid bigint, inventoryid bigint, seqorder integer, OUT error_message text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_setcar_seq_in_sale_line(auctionid bigint, salelineid bigint, inventoryid bigint, seqorder integer, OUT error_message text) TO zelto_user;
